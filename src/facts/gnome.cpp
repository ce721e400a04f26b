#include "facts/gnome.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include "data/dconf.h"
#include "facts/settings_files.h"
#include "sys/config.h"
#include "sys/text.h"

namespace facts {

namespace {

// dconf databases are a few KiB, the compiled schemas of a full desktop a few hundred; larger ones are not read.
constexpr size_t kDatabaseLimit = size_t{16} << 20;
// A profile is a few lines.
constexpr size_t kProfileLimit = size_t{64} << 10;
// The settings read, each by its schema, its key there and its path in the databases.
struct Key {
  std::string_view schema, name, path;
};
constexpr std::array<Key, 5> kKeys = {{
    {"org.gnome.desktop.interface", "gtk-theme", "/org/gnome/desktop/interface/gtk-theme"},
    {"org.gnome.desktop.interface", "icon-theme", "/org/gnome/desktop/interface/icon-theme"},
    {"org.gnome.desktop.interface", "font-name", "/org/gnome/desktop/interface/font-name"},
    {"org.gnome.desktop.interface", "cursor-theme", "/org/gnome/desktop/interface/cursor-theme"},
    {"org.gnome.desktop.wm.preferences", "theme", "/org/gnome/desktop/wm/preferences/theme"},
}};
using Values = std::array<std::optional<std::string>, kKeys.size()>;

std::vector<std::string> dataDirs() {
  return pathList(sys::envOrEmpty("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
}

// The folder GLib calls the user's runtime folder: $XDG_RUNTIME_DIR, else the cache folder.
std::string runtimeDir() {
  if (std::string_view runtime = sys::envOrEmpty("XDG_RUNTIME_DIR"); !runtime.empty()) return std::string(runtime);
  if (std::string_view cache = sys::envOrEmpty("XDG_CACHE_HOME"); !cache.empty()) return std::string(cache);
  const std::string home = sys::getHome();
  return home.empty() ? std::string() : home + "/.cache";
}

std::optional<std::string> namedProfile(const std::string& name) {
  if (std::optional<std::string> text = readWholeFile("/etc/dconf/profile/" + name, kProfileLimit)) return text;
  for (std::string path : dataDirs()) {
    path.append("/dconf/profile/").append(name);
    if (std::optional<std::string> text = readWholeFile(path, kProfileLimit)) return text;
  }
  return std::nullopt;
}

std::string profileText() {
  if (const char* named = std::getenv("DCONF_PROFILE"); named != nullptr) {
    // A profile named but not found (an empty name too) is dconf's null configuration: no database at all.
    if (named[0] == '/') return readWholeFile(named, kProfileLimit).value_or("");
    return named[0] == '\0' ? "" : namedProfile(named).value_or("");
  }
  if (const std::string runtime = runtimeDir(); !runtime.empty()) {
    if (std::optional<std::string> text = readWholeFile(runtime + "/dconf/profile", kProfileLimit)) return *text;
  }
  // Without a profile dconf reads the user's database alone.
  return namedProfile("user").value_or("user-db:user\n");
}

// What the profile's databases say of each key, each database read once however often the profile names it.
Values fromDatabases() {
  const std::string config = configHome();
  std::map<std::string, std::vector<data::dconf::Holding>, std::less<>> read;
  std::array<std::vector<const data::dconf::Holding*>, kKeys.size()> byKey;
  std::array<std::string_view, kKeys.size()> paths;
  for (size_t k = 0; k < kKeys.size(); ++k) paths[k] = kKeys[k].path;
  for (const data::dconf::Source& s : data::dconf::parseProfile(profileText())) {
    std::string path;
    if (s.kind == data::dconf::Source::Kind::user && !config.empty()) path = config + "/dconf/" + s.name;
    if (s.kind == data::dconf::Source::Kind::system) path = "/etc/dconf/db/" + s.name;
    if (s.kind == data::dconf::Source::Kind::file) path = s.name;
    auto [at, added] = read.try_emplace(path);
    if (added && !path.empty()) {
      if (std::optional<std::string> bytes = readWholeFile(path, kDatabaseLimit)) {
        at->second = data::dconf::lookUp(*bytes, paths);
      }
    }
    // An absent database still holds its place, so that the order of the locks stays.
    for (size_t k = 0; k < kKeys.size(); ++k) byKey[k].push_back(at->second.empty() ? nullptr : &at->second[k]);
  }
  Values values;
  for (size_t k = 0; k < kKeys.size(); ++k) values[k] = data::dconf::resolve(byKey[k]);
  return values;
}

// The schemas' defaults of the keys values lacks, each schema's from the first compiled schema file that holds it.
void addDefaults(Values& values) {
  std::vector<std::string_view> desktops;
  sys::forEachSplit(sys::envOrEmpty("XDG_CURRENT_DESKTOP"), ':', [&](std::string_view d) { desktops.push_back(d); });
  std::vector<std::string> dirs = pathList(sys::envOrEmpty("GSETTINGS_SCHEMA_DIR"), "");
  std::string dataHome(sys::envOrEmpty("XDG_DATA_HOME"));
  if (const std::string home = sys::getHome(); dataHome.empty() && !home.empty()) dataHome = home + "/.local/share";
  if (!dataHome.empty()) dirs.push_back(dataHome + "/glib-2.0/schemas");
  for (const std::string& dir : dataDirs()) dirs.push_back(dir + "/glib-2.0/schemas");
  // Each file is read once for every schema still missing, then let go.
  std::array<bool, kKeys.size()> found{};
  for (const std::string& dir : dirs) {
    if (std::all_of(found.begin(), found.end(), [](bool f) { return f; })) return;
    std::optional<std::string> file = readWholeFile(dir + "/gschemas.compiled", kDatabaseLimit);
    if (!file) continue;
    for (size_t k = 0; k < kKeys.size(); ++k) {
      if (found[k]) continue;
      const std::array<std::string_view, 1> key = {kKeys[k].name};
      std::optional<std::vector<std::optional<std::string>>> d =
          data::dconf::schemaDefaults(*file, kKeys[k].schema, key, desktops);
      if (!d) continue;
      found[k] = true;
      if (!values[k]) values[k] = std::move(d->front());
    }
  }
}

}  // namespace

GnomeInterface readGnomeInterface(bool schemaDefaults) {
  Values values = fromDatabases();
  if (schemaDefaults && std::any_of(values.begin(), values.end(), [](const auto& v) { return !v; })) {
    addDefaults(values);
  }
  return {std::move(values[0]), std::move(values[1]), std::move(values[2]), std::move(values[3]), std::move(values[4])};
}

}  // namespace facts
