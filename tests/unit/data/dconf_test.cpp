/*
 * Checks the reading of dconf settings from the profile text to the value that counts. A profile
 * gives databases in order, lookUp reads from each what it holds and locks for a list of keys, and
 * resolve picks one setting out of those holdings; schemaDefaults supplies the value a schema
 * gives for a desktop. The database tests share one temporary folder of real files, filled before
 * the first of them and removed after the last.
 */
#include "data/dconf.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/gvdb.h"

namespace data::dconf {
namespace {

// The GVDB files GLib's own tools make (tests/tools/make_gvdb_fixtures.py), made once for these tests.
class GvdbFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp writes the folder's final name over the X's in this buffer, so dir is copied to dir_
    // only after it has succeeded.
    std::string dir = (std::filesystem::temp_directory_path() / "fluffyscan-gvdb.XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) return;
    // Set before the script runs, so that the folder is removed even when the script fails.
    dir_ = dir;
    const std::string command = "/usr/bin/python3 " FLUFFYSCAN_TEST_TOOLS "/make_gvdb_fixtures.py " + dir_;
    made_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // A failed setup makes each test of this fixture fail with the reason, instead of running on
  // empty files.
  void SetUp() override { ASSERT_TRUE(made_) << "make_gvdb_fixtures.py needs dconf-cli and libglib2.0-bin"; }
  // Reads the bytes unchanged, as GVDB is a binary format. A file that cannot be opened gives an
  // empty string, not an error.
  static std::string file(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static inline std::string dir_;
  static inline bool made_ = false;
};

// The tests use these by index, and lookUp answers in the same order: 0 is the theme that site
// locks, 3 the one that user holds as a number.
constexpr std::array<std::string_view, 4> kKeys = {
    "/org/gnome/desktop/interface/gtk-theme", "/org/gnome/desktop/interface/icon-theme",
    "/org/gnome/desktop/interface/font-name", "/org/gnome/desktop/interface/cursor-theme"};

TEST(DconfProfile, SourcesInOrder) {
  using K = Source::Kind;
  // Blanks around a line and a comment after a name are dropped. The commented line, the
  // service-db, the system-db without a name and the unknown word give no source, and the lines
  // after them are still read.
  EXPECT_EQ(
      parseProfile("user-db:user\nsystem-db:local\n  system-db:site # the site's\n"
                   "# system-db:commented\nservice-db:keyfile/user\nfile-db:/run/x.db\nsystem-db:\nnonsense\n"),
      (std::vector<Source>{{K::user, "user"}, {K::system, "local"}, {K::system, "site"}, {K::file, "/run/x.db"}}));
  EXPECT_EQ(parseProfile(""), std::vector<Source>{});
  std::string many;
  for (int i = 0; i < 200; ++i) many += "system-db:db" + std::to_string(i) + "\n";
  // Of 200 databases the first kMaxSources are kept, so the last one kept is numbered kMaxSources
  // - 1; the rest of the profile is left out.
  const std::vector<Source> bounded = parseProfile(many);
  ASSERT_EQ(bounded.size(), kMaxSources);
  EXPECT_EQ(bounded.back().name, "db" + std::to_string(kMaxSources - 1));
}

TEST_F(GvdbFiles, TablesOfDconfCompile) {
  const std::string user = file("user"), site = file("site");
  std::optional<gvdb::Table> root = gvdb::Table::open(user);
  ASSERT_TRUE(root);
  std::optional<std::string_view> theme = root->value(kKeys[0]);
  ASSERT_TRUE(theme);
  EXPECT_EQ(gvdb::variantString(*theme), "Yaru-dark");
  EXPECT_EQ(gvdb::variantString(*root->value(kKeys[3])), std::nullopt) << "a uint32 is no string";
  // A folder is an entry of its own, found by its path with the slash at the end.
  EXPECT_TRUE(root->has("/org/gnome/desktop/interface/"));
  EXPECT_FALSE(root->has("/org/gnome/desktop/wm/preferences/theme"));
  EXPECT_EQ(root->table(".locks"), std::nullopt);
  // Locks are a table nested in the root table, with the locked paths as its keys. A database
  // without locks, like user above, has no such table at all.
  std::optional<gvdb::Table> locks = gvdb::Table::open(site)->table(".locks");
  ASSERT_TRUE(locks);
  EXPECT_TRUE(locks->has(kKeys[0]));
  EXPECT_FALSE(locks->has(kKeys[1]));
  EXPECT_EQ(gvdb::Table::open("not a database at all"), std::nullopt);
  EXPECT_EQ(gvdb::Table::open(user.substr(0, 30)), std::nullopt) << "the root table cut off";
}

TEST_F(GvdbFiles, WhatEachDatabaseHoldsAndLocks) {
  const std::vector<Holding> user = lookUp(file("user"), kKeys), site = lookUp(file("site"), kKeys),
                             other = lookUp(file("other"), kKeys), none = lookUp("garbage", kKeys);
  // A holding is whether the key is there, its value, and whether it is locked. The last one is
  // there with an empty value, because its type is not one that is read; that differs from {}, a
  // key the database does not have.
  EXPECT_EQ(user,
            (std::vector<Holding>{
                {true, "Yaru-dark", false}, {true, "Yaru", false}, {true, "Ubuntu 11", false}, {true, {}, false}}));
  EXPECT_EQ(site, (std::vector<Holding>{{true, "SiteTheme", true}, {true, "SiteIcons", false}, {}, {}}));
  EXPECT_EQ(other, std::vector<Holding>(4));
  // Bytes that are no database still give one empty holding for each key, so indexing by key stays
  // valid.
  EXPECT_EQ(none, std::vector<Holding>(4));
  // Resolves the given databases, first in the profile first. The pointers go into the list's own
  // array, which lives until the calling expression ends, so resolve has to finish in here.
  auto over = [](std::initializer_list<Holding> dbs) {
    std::vector<const Holding*> order;
    for (const Holding& h : dbs) order.push_back(&h);
    return textOf(resolve(order));
  };
  // user comes first with Yaru-dark, but site below it locks the key, so SiteTheme wins. Without a
  // lock the upper value stays, as with Yaru two lines down.
  EXPECT_EQ(over({user[0], site[0]}), "SiteTheme") << "a lower database's lock";
  EXPECT_EQ(over({site[0], user[0]}), "SiteTheme") << "the first that holds it";
  EXPECT_EQ(over({user[1], site[1]}), "Yaru");
  EXPECT_EQ(over({{}, site[2], user[2]}), "Ubuntu 11");
  // Being there is what ends the search, not having a readable value: the number in user hides
  // whatever lies below it.
  EXPECT_EQ(over({user[3], site[3]}), std::nullopt) << "the first that holds it holds no string";
  EXPECT_EQ(over({{true, "x", true}, {true, "y", false}}), "x") << "the first database's lock counts for nothing";
  EXPECT_EQ(over({}), std::nullopt);
  // A boolean and a list of strings, as GLib reads them.
  const std::array<std::string_view, 3> typed = {"/org/gnome/desktop/interface/enable-animations",
                                                 "/org/gnome/terminal/legacy/profiles:/list",
                                                 "/org/gnome/desktop/interface/cursor-theme"};
  const std::vector<Holding> held = lookUp(file("user"), typed);
  EXPECT_EQ(held, (std::vector<Holding>{
                      {true, false, false}, {true, std::vector<std::string>{"u0", "u1"}, false}, {true, {}, false}}));
  const std::vector<const Holding*> flag = {&held[0]};
  // A false is a value like any other and must not be taken for an unset one.
  EXPECT_EQ(resolve(flag), Setting{false});
  // A null pointer stands for a database that has nothing to offer. It is passed over, and site
  // still comes before user.
  const std::vector<const Holding*> withAbsent = {nullptr, &site[1], nullptr, &user[1]};
  EXPECT_EQ(textOf(resolve(withAbsent)), "SiteIcons") << "a database that holds nothing keeps its place";
}

TEST_F(GvdbFiles, SchemaDefaultsOfEachDesktop) {
  const std::string schemas = file("schemas/gschemas.compiled");
  const std::array<std::string_view, 6> keys = {"gtk-theme",    "icon-theme",  "font-name",
                                                "cursor-theme", "cursor-size", "enable-animations"};
  using Defaults = std::vector<Setting>;
  struct Case {
    std::vector<std::string_view> desktops;
    Defaults defaults;
  };
  // As gsettings get says with XDG_CURRENT_DESKTOP set so; a number's default is no string.
  const Case cases[] = {
      {{}, {"Adwaita", "Adwaita", "Cantarell 11", "Adwaita", {}, true}},
      {{"GNOME"}, {"GnomeTheme", "Adwaita", "Cantarell 11", "DMZ-White", {}, false}},
      {{"ubuntu", "GNOME"}, {"Yaru", "Adwaita", "Cantarell 11", "Yaru", {}, false}},
      {{"GNOME-Classic", "GNOME"}, {"GnomeTheme", "Adwaita", "Cantarell 11", "DMZ-White", {}, false}},
      {{"KDE"}, {"Adwaita", "Adwaita", "Cantarell 11", "Adwaita", {}, true}},
  };
  // The desktops are tried in order and the plain default comes last. For ubuntu then GNOME the
  // cursor theme is Yaru, not GNOME's DMZ-White; GNOME-Classic has nothing of its own here, so its
  // row equals that of GNOME alone; KDE gets the plain Adwaita.
  for (const Case& c : cases) {
    // The message asks for emptiness first, because front() on an empty list is undefined.
    EXPECT_EQ(schemaDefaults(schemas, "org.gnome.desktop.interface", keys, c.desktops), c.defaults)
        << (c.desktops.empty() ? "no desktop" : c.desktops.front());
  }
  // The key's own value: a variant of the default and its extensions, read by the GVDB reader directly.
  std::optional<gvdb::Table> interface = gvdb::Table::open(schemas)->table("org.gnome.desktop.interface");
  ASSERT_TRUE(interface);
  const std::optional<std::string_view> theme = interface->value("gtk-theme");
  ASSERT_TRUE(theme);
  const std::array<std::string_view, 2> ubuntu = {"ubuntu", "GNOME"};
  // Nothing comes back both when the default cannot be read and when it is not text, so the number
  // below is checked through schemaDefault itself.
  auto text = [](std::string_view variant, std::span<const std::string_view> desktops) {
    std::optional<gvariant::Value> value = gvdb::schemaDefault(variant, desktops);
    return value ? gvariant::text(*value) : std::nullopt;
  };
  EXPECT_EQ(text(*theme, ubuntu), "Yaru");
  EXPECT_EQ(text(*theme, {}), "Adwaita");
  EXPECT_EQ(gvdb::variantString(*theme), std::nullopt) << "a tuple, not a string";
  const std::optional<gvariant::Value> size = gvdb::schemaDefault(*interface->value("cursor-size"), ubuntu);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->type, "i") << "a number's default is no string";
  EXPECT_EQ(gvariant::text(*size), std::nullopt);
  // Half of the variant must give nothing, not a default read from the part that is left.
  EXPECT_FALSE(gvdb::schemaDefault(theme->substr(0, theme->size() / 2), ubuntu)) << "cut short";
  const std::array<std::string_view, 1> missing = {"no-such-key"};
  // A schema that lacks the key answers with an unset setting in its place. Only a file without
  // the schema gives nullopt, which is what tells the caller to go on to another file.
  EXPECT_EQ(schemaDefaults(schemas, "org.gnome.desktop.interface", missing, {}), Defaults{Setting{}});
  EXPECT_EQ(schemaDefaults(schemas, "org.gnome.nothing", keys, {}), std::nullopt) << "the next file is asked";
  // A valid database that holds no schemas counts as a file without the schema, too.
  EXPECT_EQ(schemaDefaults(file("user"), "org.gnome.desktop.interface", keys, {}), std::nullopt);
}

}  // namespace
}  // namespace data::dconf
