/*
 * Looks up GNOME interface settings in the layered databases of a dconf profile, then in the
 * compiled schemas. The profile text becomes an ordered list of sources, each source becomes the
 * bytes of one database, and every setting is searched for in that order, subject to locks. Order
 * carries the meaning throughout: an earlier database wins over a later one unless a later one
 * locks the key. The lookups work on views, so the file contents must stay alive while settings
 * are read.
 */
#include "facts/dconf.h"

#include "facts/common.h"
#include "facts/gvdb.h"
#include "sys/config.h"
#include "sys/text.h"

namespace facts {

namespace {

// dconf databases are a few KiB, the compiled schemas of a full desktop a few hundred; larger ones are not read.
constexpr size_t kDatabaseLimit = size_t{16} << 20;
constexpr std::string_view kInterfaceSchema = "org.gnome.desktop.interface";
constexpr std::string_view kInterfacePath = "/org/gnome/desktop/interface/";

std::optional<std::string> readDatabase(const std::string& path) { return readWholeFile(path, kDatabaseLimit); }

std::vector<std::string> dataDirs() {
  return pathList(sys::envOrEmpty("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
}

// An absolute $DCONF_PROFILE is the file itself, and when it cannot be read the profile is empty
// and names no databases. A plain name is tried in /etc first, then in the data folders in their
// order, and the first file that can be read wins.
std::string profileText() {
  const std::string_view named = sys::envOrEmpty("DCONF_PROFILE");
  if (!named.empty() && named.front() == '/') return readDatabase(std::string(named)).value_or("");
  const std::string name = named.empty() ? "user" : std::string(named);
  if (std::optional<std::string> text = readDatabase("/etc/dconf/profile/" + name)) return *text;
  for (const std::string& dir : dataDirs()) {
    std::string path = dir;
    path.append("/dconf/profile/").append(name);
    if (std::optional<std::string> text = readDatabase(path)) return *text;
  }
  // Without a profile dconf reads the user's database alone.
  return "user-db:user\n";
}

}  // namespace

std::vector<DconfSource> parseDconfProfile(std::string_view text) {
  std::vector<DconfSource> sources;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    // The comment goes before the trim, so "user-db:user # mine" leaves "user-db:user" without a
    // trailing blank.
    line = sys::trimSpace(line.substr(0, line.find('#')));
    const size_t colon = line.find(':');
    // A line with nothing after its colon is skipped. Only the first colon splits, so
    // "file-db:/a:b" names the path "/a:b".
    if (colon == std::string_view::npos || colon + 1 == line.size()) return;
    const std::string_view kind = line.substr(0, colon);
    std::string name(line.substr(colon + 1));
    if (kind == "user-db") {
      sources.push_back({DconfSource::Kind::user, std::move(name)});
    } else if (kind == "system-db") {
      sources.push_back({DconfSource::Kind::system, std::move(name)});
    } else if (kind == "file-db") {
      sources.push_back({DconfSource::Kind::file, std::move(name)});
    }
  });
  return sources;
}

std::optional<std::string> dconfString(const std::vector<std::string_view>& databases, std::string_view key) {
  std::vector<std::optional<gvdb::Table>> tables;
  tables.reserve(databases.size());
  // A database that does not open keeps an empty slot, so indexes in tables and databases agree.
  for (std::string_view bytes : databases) tables.push_back(gvdb::Table::open(bytes));
  // A lock in a database below the first hides what the databases above it hold.
  size_t from = 0;
  // Runs from the last index down to 1 and stops at the first lock found, the one furthest down
  // the profile. With three databases and the key locked in 1, from becomes 1: the value in 0 is
  // passed over and the search tries 1, then 2. Index 0 needs no look, since nothing lies above
  // it.
  for (size_t i = tables.size(); i-- > 1;) {
    if (!tables[i]) continue;
    std::optional<gvdb::Table> locks = tables[i]->table(".locks");
    if (locks && locks->has(key)) {
      from = i;
      break;
    }
  }
  for (size_t i = from; i < tables.size(); ++i) {
    if (!tables[i]) continue;
    // The first database holding the key decides, even when its value is not a string: the result
    // is then nothing, and later databases are not tried.
    if (std::optional<std::string_view> value = tables[i]->value(key)) return gvdb::variantString(*value);
  }
  return std::nullopt;
}

std::optional<std::string> schemaDefault(const std::vector<std::string_view>& schemaFiles, std::string_view schema,
                                         std::string_view key) {
  for (std::string_view bytes : schemaFiles) {
    std::optional<gvdb::Table> root = gvdb::Table::open(bytes);
    std::optional<gvdb::Table> table = root ? root->table(schema) : std::nullopt;
    if (!table) continue;
    std::optional<std::string_view> value = table->value(key);
    // The first file with the schema ends the search, even when the key is missing from it.
    return value ? gvdb::schemaDefaultString(*value) : std::nullopt;
  }
  return std::nullopt;
}

GnomeInterface readGnomeInterface(bool schemaDefaults) {
  const std::string config = configHome();
  std::vector<std::string> databases;
  for (const DconfSource& s : parseDconfProfile(profileText())) {
    std::string path;
    if (s.kind == DconfSource::Kind::user && !config.empty()) path = config + "/dconf/" + s.name;
    if (s.kind == DconfSource::Kind::system) path = "/etc/dconf/db/" + s.name;
    if (s.kind == DconfSource::Kind::file) path = s.name;
    // An absent database still holds its place, so that the order of the locks stays.
    databases.push_back(path.empty() ? std::string() : readDatabase(path).value_or(""));
  }
  std::vector<std::string> schemas;
  if (schemaDefaults) {
    // The order of dirs is the order of precedence, because schemaDefault stops at the first file
    // that has the schema.
    std::vector<std::string> dirs = pathList(sys::envOrEmpty("GSETTINGS_SCHEMA_DIR"), "");
    std::string dataHome(sys::envOrEmpty("XDG_DATA_HOME"));
    if (const std::string home = sys::getHome(); dataHome.empty() && !home.empty()) dataHome = home + "/.local/share";
    if (!dataHome.empty()) dirs.push_back(dataHome + "/glib-2.0/schemas");
    for (const std::string& dir : dataDirs()) dirs.push_back(dir + "/glib-2.0/schemas");
    for (const std::string& dir : dirs) {
      if (std::optional<std::string> file = readDatabase(dir + "/gschemas.compiled")) schemas.push_back(*file);
    }
  }
  // Views are taken only once both vectors are complete: a later push_back could move the strings
  // and leave the views dangling.
  const std::vector<std::string_view> dbViews(databases.begin(), databases.end());
  const std::vector<std::string_view> schemaViews(schemas.begin(), schemas.end());
  auto setting = [&](std::string_view key) {
    // The databases are keyed by full path, so "gtk-theme" is looked up as
    // "/org/gnome/desktop/interface/gtk-theme"; the schema table takes the bare key.
    std::optional<std::string> v = dconfString(dbViews, std::string(kInterfacePath) + std::string(key));
    if (!v && schemaDefaults) v = schemaDefault(schemaViews, kInterfaceSchema, key);
    return v;
  };
  // The order must follow the fields of GnomeInterface: all four have the same type, so a swap
  // would still compile.
  return {setting("gtk-theme"), setting("icon-theme"), setting("font-name"), setting("cursor-theme")};
}

}  // namespace facts
