#include "facts/packages.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace facts {
namespace {

TEST(PackagesValue, NonZeroCountsInTheOrderGiven) {
  struct Case {
    std::vector<PackageCount> counts;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{{"dpkg", 0}, {"rpm", 0}}, ""},
      {{{"dpkg", 1534}, {"rpm", 2030}, {"pacman", 0}, {"flatpak", 12}, {"snap", 3}},
       "1534 (dpkg), 2030 (rpm), 12 (flatpak), 3 (snap)"},
      {{{"apk", 5}, {"dpkg", 1}}, "5 (apk), 1 (dpkg)"},
      {{{"dpkg", std::nullopt}, {"rpm", 7}}, "7 (rpm)"},  // a count that cannot be known is left out
  };
  for (const Case& c : cases) EXPECT_EQ(formatPackages(c.counts), c.text);
}

class PackageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fluffyscan-packages.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }
  void file(const std::string& rel, const std::string& text = "") const {
    std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
    std::ofstream(path(rel), std::ios::binary) << text;
  }
  void folder(const std::string& rel) const { std::filesystem::create_directories(path(rel)); }

  std::string dir_;
};

// Lines longer than one read, stanzas across reads and a line longer than a whole read buffer.
TEST_F(PackageFiles, DpkgStatusReadInChunks) {
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    text += "Package: p" + std::to_string(i) +
            "\nStatus: " + (i % 10 == 0 ? "deinstall ok config-files" : "install ok installed") +
            "\nDescription: " + std::string(static_cast<size_t>(i % 300), 'd') + "\n\n";
  }
  text += "Package: huge\nDescription: " + std::string(200000, 'h') + "\nStatus: install ok installed\n";
  file("status", text);
  EXPECT_EQ(countDpkg(path("status")), 9001u);
  // A Status value continued far into the file, past the pieces already counted: counted once, with the rest.
  file("status", text + "\npackage: late\nstatus: install ok\n installed\n");
  EXPECT_EQ(countDpkg(path("status")), 9002u);
  EXPECT_EQ(countDpkg(path("absent")), 0u);
  folder("a-folder");
  EXPECT_EQ(countDpkg(path("a-folder")), 0u);
}

TEST(PacmanEntryName, NameVersionRelNoneEmpty) {
  struct Case {
    const char* name;
    bool entry;
  } cases[] = {
      {"bash-5.2-1", true},
      {"lib32-gcc-libs-13.2.1-3", true},
      {"python-1:3.11-2", true},
      {"a-b-c", true},
      {"lost+found", false},
      {"bash-5.2", false},
      {"-5.2-1", false},
      {"bash--1", false},
      {"bash-5.2-", false},
      {"--", false},
      {"-", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPacmanEntryName(c.name), c.entry) << c.name;
}

// The journal in updates/ is applied over the status file, a later record replacing an earlier one, as dpkg reads
// its database.
TEST_F(PackageFiles, DpkgJournalOverTheStatusFile) {
  file("status",
       "Package: a\nStatus: install ok installed\nArchitecture: amd64\n\n"
       "Package: b\nStatus: install ok unpacked\nArchitecture: amd64\n\n"
       "Package: c\nStatus: install ok installed\nArchitecture: all\n\n"
       "Package: libx\nStatus: install ok installed\nArchitecture: amd64\nMulti-Arch: same\n\n"
       "Package: libx\nStatus: install ok installed\nArchitecture: i386\nMulti-Arch: same\n");
  EXPECT_EQ(countDpkg(path("status")), 4u);
  // b configured at last, c removed, a new package d, libx:i386 removed, libx:amd64 untouched.
  file("updates/0000", "Package: b\nStatus: install ok half-configured\nArchitecture: amd64\n");
  file("updates/0001", "Package: b\nStatus: install ok installed\nArchitecture: amd64\n");
  file("updates/0002",
       "Package: c\nStatus: deinstall ok config-files\nArchitecture: all\n\n"
       "Package: d\nStatus: install ok installed\nArchitecture: amd64\n");
  file("updates/0003", "Package: libx\nStatus: purge ok not-installed\nArchitecture: i386\nMulti-Arch: same\n");
  // Not journal files: a name not all digits, a folder; an empty file holds nothing.
  file("updates/tmp.i", "Package: e\nStatus: install ok installed\n");
  folder("updates/0004");
  file("updates/0005");
  EXPECT_EQ(countDpkg(path("status")), 4u);  // a, b, d, libx:amd64
  // A cross-grade: c comes back as another architecture, replacing the one there was.
  file("updates/0006", "Package: c\nStatus: install ok installed\nArchitecture: amd64\n");
  EXPECT_EQ(countDpkg(path("status")), 5u);
  // Without a status file, what the journal holds.
  std::filesystem::remove(path("status"));
  EXPECT_EQ(countDpkg(path("status")), 3u);  // b, c, d
}

// Past the bound the count is unknown, and a sparse file of 4 GiB is refused without being read.
TEST_F(PackageFiles, PackageFilesPastTheBoundCountNothing) {
  for (const char* name : {"status", "installed"}) {
    file(name, "Package: a\nStatus: install ok installed\nP:a\n");
    ASSERT_EQ(::truncate(path(name).c_str(), off_t{4} << 30), 0);
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(countDpkg(path("status")), std::nullopt);
  EXPECT_EQ(countApk(path("installed")), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ASSERT_EQ(::truncate(path("status").c_str(), static_cast<off_t>(kPackageFileLimit)), 0);
  EXPECT_EQ(countDpkg(path("status")), 1u);  // exactly at the bound: counted
  file("status", "Package: a\nStatus: install ok installed\n");
  file("updates/0000", "Package: b\nStatus: install ok installed\n");
  ASSERT_EQ(::truncate(path("updates/0000").c_str(), static_cast<off_t>(kPackageFileLimit) + 1), 0);
  EXPECT_EQ(countDpkg(path("status")), std::nullopt);
}

TEST_F(PackageFiles, PacmanCountsPackageEntryFoldersOnly) {
  for (const char* p : {"local/linux-6.1-1", "local/bash-5.2-1", "local/glibc-2.38-1", "local/lost+found",
                        "local/empty", "local/x-1.0-1.file"})
    folder(p);
  file("local/ALPM_DB_VERSION", "9\n");
  file("local/zlib-1.3-1", "a file, not an entry");
  EXPECT_EQ(countPacman(path("local")), 4u);
  EXPECT_EQ(countPacman(path("absent")), 0u);
}

TEST_F(PackageFiles, ApkCountsPackageLines) {
  file("installed", "C:Q1abc=\nP:musl\nV:1.2\n\nP:busybox\np:lower\n P:indented\nPP:x\nP:last");
  EXPECT_EQ(countApk(path("installed")), 3u);
}

// Laid out as flatpak 1.14 deploys: KIND/ID/ARCH/BRANCH/COMMIT with "active -> COMMIT" beside it, and an app's
// "current -> ARCH/BRANCH".
TEST_F(PackageFiles, FlatpakDeployedRefsOfAppsAndRuntimes) {
  auto deploy = [&](const std::string& ref) {
    folder(ref + "/0123abcd/files");
    ASSERT_EQ(symlink("0123abcd", path(ref + "/active").c_str()), 0);
  };
  deploy("app/org.a.App/x86_64/stable");
  ASSERT_EQ(symlink("x86_64/stable", path("app/org.a.App/current").c_str()), 0);
  // Two branches of one app: two refs, whichever is current.
  deploy("app/org.d.Beta/x86_64/stable");
  deploy("app/org.d.Beta/x86_64/beta");
  ASSERT_EQ(symlink("x86_64/beta", path("app/org.d.Beta/current").c_str()), 0);
  // What an uninstall leaves: folders without "active", and a current link to nowhere.
  folder("app/org.b.Removed/x86_64/stable");
  ASSERT_EQ(symlink("x86_64/stable", path("app/org.b.Removed/current").c_str()), 0);
  folder("app/org.c.Dangling");
  ASSERT_EQ(symlink("nowhere", path("app/org.c.Dangling/current").c_str()), 0);
  // A link posing as an arch or a branch folder is neither.
  deploy("app/org.e.Linked/x86_64/stable");
  ASSERT_EQ(symlink("x86_64", path("app/org.e.Linked/aarch64").c_str()), 0);
  ASSERT_EQ(symlink("stable", path("app/org.e.Linked/x86_64/beta").c_str()), 0);
  deploy("runtime/org.gnome.Platform/x86_64/45");
  deploy("runtime/org.gnome.Platform/x86_64/46");
  deploy("runtime/org.gnome.Platform/aarch64/46");
  folder("runtime/org.gnome.Platform/x86_64/44");
  file("runtime/org.gnome.Platform/x86_64/not-a-branch");
  deploy("runtime/org.gnome.Debugger/x86_64/1");
  // Extensions, as flatpak list shows them: hidden when the ref their metadata extends is deployed here, whatever
  // its kind; shown when it is not (the SDK is not installed), when they name none, and when the id is no subref.
  auto extension = [&](const std::string& ref, const std::string& of) {
    deploy(ref);
    file(ref + "/0123abcd/metadata", "[Runtime]\nname=x\n\n[ExtensionOf]\nref=" + of + "\n");
  };
  extension("runtime/org.gnome.Platform.Locale/x86_64/46", "runtime/org.gnome.Platform/x86_64/46");
  extension("runtime/org.a.App.Debug/x86_64/stable", "app/org.a.App/x86_64/stable");
  extension("runtime/org.d.Beta.Sources/x86_64/beta", "app/org.d.Beta/x86_64/beta");
  extension("runtime/org.gnome.Sdk.Debug/x86_64/46", "runtime/org.gnome.Sdk/x86_64/46");
  extension("runtime/org.d.Beta.Locale/x86_64/stable", "app/org.d.Beta/x86_64/beta");
  extension("runtime/org.gnome.Platform.GL/x86_64/46", "runtime/org.gnome.Platform/x86_64/46");
  deploy("runtime/org.e.Linked.Locale/x86_64/stable");
  EXPECT_EQ(countFlatpak(dir_), 4u + 4u + 3u);
  EXPECT_EQ(countFlatpak(path("absent")), 0u);
}

TEST(FlatpakMetadata, ExtensionOfAndSubrefs) {
  EXPECT_EQ(flatpakExtensionOf("[Runtime]\nname=org.a.App.Locale\n\n[ExtensionOf]\nref=app/org.a.App/x86_64/stable\n"),
            "app/org.a.App/x86_64/stable");
  EXPECT_EQ(flatpakExtensionOf("[Runtime]\nname=org.a.Platform\nruntime=org.a.Platform/x86_64/1\n"), std::nullopt);
  EXPECT_EQ(flatpakExtensionOf("[Application]\nref=app/x/y/z\n"), std::nullopt);
  for (const char* ref : {"app/org.a.App/x86_64/stable", "runtime/org.a.Platform/aarch64/46"})
    EXPECT_TRUE(isFlatpakRef(ref)) << ref;
  for (const char* ref : {"app/org.a.App/x86_64", "app/org.a.App/x86_64/stable/", "app/../x86_64/stable",
                          "extension/org.a.App/x86_64/stable", "app//x86_64/stable", "app/a/b/c/d", ""})
    EXPECT_FALSE(isFlatpakRef(ref)) << ref;
  for (const char* id : {"org.a.App.Locale", "org.a.App.Debug", "org.a.App.Sources"}) EXPECT_TRUE(isFlatpakSubref(id));
  for (const char* id : {"org.a.App", "org.a.Locales", "org.a.App.GL", "org.a.Debugger"})
    EXPECT_FALSE(isFlatpakSubref(id));
}

TEST_F(PackageFiles, SnapFoldersButBin) {
  for (const char* p : {"snap/bin", "snap/core22", "snap/firefox"}) folder(p);
  file("snap/README", "x");
  EXPECT_EQ(countSnap(path("snap")), 2u);
}

}  // namespace
}  // namespace facts
