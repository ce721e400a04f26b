#include "facts/gnome.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace facts {
namespace {

namespace fs = std::filesystem;

// A home with the user's database, a system database that locks the theme and compiled schemas with
// defaults of their own for GNOME and ubuntu, all made by GLib's tools; the environment pointed at them and
// given back afterwards.
class GnomeSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "fluffyscan-gnome.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    const std::string command = "/usr/bin/python3 " FLUFFYSCAN_TEST_TOOLS "/make_gvdb_fixtures.py " + dir_ + "/made";
    ASSERT_EQ(std::system(command.c_str()), 0) << "make_gvdb_fixtures.py needs dconf-cli and libglib2.0-bin";
    fs::create_directories(dir_ + "/config/dconf");
    fs::copy_file(dir_ + "/made/user", dir_ + "/config/dconf/user");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "DCONF_PROFILE",
                             "GSETTINGS_SCHEMA_DIR", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"}) {
      const char* v = std::getenv(name);
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
      ::unsetenv(name);
    }
    ::setenv("HOME", (dir_ + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
    ::setenv("GSETTINGS_SCHEMA_DIR", (dir_ + "/made/schemas").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir_ + "/nothing").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(dir_ + "/" + path).parent_path());
    std::ofstream(dir_ + "/" + path) << text;
  }
  static GnomeInterface interface(bool schemaDefaults) {
    ::facts::GnomeSettings settings = ::facts::GnomeSettings::read();
    return readGnomeInterface(settings, schemaDefaults);
  }
  static std::string shown(const GnomeInterface& g) {
    auto one = [](const std::optional<std::string>& v) { return v.value_or("-"); };
    return one(g.gtkTheme) + "|" + one(g.iconTheme) + "|" + one(g.fontName) + "|" + one(g.cursorTheme);
  }
  std::string dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(GnomeSettings, TheProfilesDconfReads) {
  // No profile anywhere: the user's database alone; its cursor theme is a number, so no string.
  EXPECT_EQ(shown(interface(false)), "Yaru-dark|Yaru|Ubuntu 11|-");
  // The runtime profile, with a database below the user's that locks the theme.
  write("run/dconf/profile", "user-db:user\nfile-db:" + dir_ + "/made/site\n");
  EXPECT_EQ(shown(interface(false)), "SiteTheme|Yaru|Ubuntu 11|-");
  // Without $XDG_RUNTIME_DIR, GLib's runtime folder is the cache folder.
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("XDG_CACHE_HOME", (dir_ + "/run").c_str(), 1);
  EXPECT_EQ(shown(interface(false)), "SiteTheme|Yaru|Ubuntu 11|-");
  // $DCONF_PROFILE over the runtime profile: a path; one that cannot be read, or an empty name, is the null
  // configuration, no database at all.
  write("named", "file-db:" + dir_ + "/made/site\n");
  ::setenv("DCONF_PROFILE", (dir_ + "/named").c_str(), 1);
  EXPECT_EQ(shown(interface(false)), "SiteTheme|SiteIcons|-|-");
  for (const char* missing : {"no-such-profile", "", "/no/such/file"}) {
    ::setenv("DCONF_PROFILE", missing, 1);
    EXPECT_EQ(shown(interface(false)), "-|-|-|-") << missing;
    EXPECT_EQ(shown(interface(true)), "Adwaita|Adwaita|Cantarell 11|Adwaita") << missing;
  }
  // A name under $XDG_DATA_DIRS/dconf/profile.
  write("data/dconf/profile/work", "file-db:" + dir_ + "/made/other\nuser-db:user\n");
  ::setenv("XDG_DATA_DIRS", (dir_ + "/data").c_str(), 1);
  ::setenv("DCONF_PROFILE", "work", 1);
  EXPECT_EQ(shown(interface(false)), "Yaru-dark|Yaru|Ubuntu 11|-");
}

TEST_F(GnomeSettings, OneDatabaseNamedOftenCountsOnce) {
  std::string profile;
  for (int i = 0; i < 200; ++i) profile += "file-db:" + dir_ + "/made/site\nuser-db:user\n";
  write("run/dconf/profile", profile);
  EXPECT_EQ(shown(interface(false)), "SiteTheme|SiteIcons|Ubuntu 11|-");
}

TEST_F(GnomeSettings, SchemaDefaultsOfTheFirstDesktopWithItsOwn) {
  ::setenv("DCONF_PROFILE", "", 1);
  struct Case {
    const char* desktops;
    const char* shown;
  };
  const Case cases[] = {
      {"GNOME", "GnomeTheme|Adwaita|Cantarell 11|DMZ-White"},
      {"ubuntu:GNOME", "Yaru|Adwaita|Cantarell 11|Yaru"},
      {"GNOME-Classic:GNOME", "GnomeTheme|Adwaita|Cantarell 11|DMZ-White"},
      {"X-Cinnamon", "Adwaita|Adwaita|Cantarell 11|Adwaita"},
  };
  for (const Case& c : cases) {
    ::setenv("XDG_CURRENT_DESKTOP", c.desktops, 1);
    EXPECT_EQ(shown(interface(true)), c.shown) << c.desktops;
  }
  // What a database holds comes before any default; the schemas from the first folder that has them.
  ::unsetenv("DCONF_PROFILE");
  ::setenv("GSETTINGS_SCHEMA_DIR", (dir_ + "/none:" + dir_ + "/made/schemas").c_str(), 1);
  EXPECT_EQ(shown(interface(true)), "Yaru-dark|Yaru|Ubuntu 11|Adwaita");
}

}  // namespace
}  // namespace facts
