/*
 * Answers GNOME settings from the dconf databases first and the compiled schemas second. read()
 * settles the search once: the databases and their order, the schema folders and the desktops.
 * values() looks keys up in the loaded databases, defaults() in schema files that it loads as it
 * needs them, and get() combines the two key by key. Results line up with the requested keys by
 * index, and monostate marks a key without a value. The terminal font takes several rounds of
 * lookups, because the profile found in one names the folder of the next.
 */
#include "facts/gnome.h"

#include <algorithm>
#include <array>
#include <cctype>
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

// The first readable file wins, /etc before the data folders. Finding none is left to the caller,
// since it means no database for a profile named in the environment but the user's database for
// the default one.
std::optional<std::string> namedProfile(const std::string& name) {
  if (std::optional<std::string> text = readWholeFile("/etc/dconf/profile/" + name, kProfileLimit)) return text;
  for (std::string path : dataDirs()) {
    path.append("/dconf/profile/").append(name);
    if (std::optional<std::string> text = readWholeFile(path, kProfileLimit)) return text;
  }
  return std::nullopt;
}

std::string profileText() {
  // Null and empty must be told apart here: an unset variable goes on to the runtime profile,
  // while one that is set, even to nothing, ends the search.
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

// A profile's name as GNOME Terminal takes one: a UUID in its text form, 8-4-4-4-12 hexadecimal digits.
bool isUuid(std::string_view s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The first test fails both for a missing dash and for a dash in the wrong place. The cast is
    // needed because isxdigit is undefined for negative char values.
    if (dash != (s[i] == '-') || (!dash && std::isxdigit(static_cast<unsigned char>(s[i])) == 0)) return false;
  }
  return true;
}

}  // namespace

GnomeSettings GnomeSettings::read() {
  GnomeSettings settings;
  const std::string config = configHome();
  // Maps a path to its place in databases_, so that a repeated source shares one read: sources A,
  // B, A give two databases and the order 0, 1, 0.
  std::map<std::string, size_t, std::less<>> index;
  for (const data::dconf::Source& s : data::dconf::parseProfile(profileText())) {
    std::string path;
    if (s.kind == data::dconf::Source::Kind::user && !config.empty()) path = config + "/dconf/" + s.name;
    if (s.kind == data::dconf::Source::Kind::system) path = "/etc/dconf/db/" + s.name;
    if (s.kind == data::dconf::Source::Kind::file) path = s.name;
    // The size before the push is the index the new database will get, so the push below must stay
    // the only one for this path.
    auto [at, added] = index.try_emplace(path, settings.databases_.size());
    if (added) {
      // An empty path, such as a user database without a config folder, is kept as an absent
      // database and no read is tried.
      settings.databases_.push_back(path.empty() ? std::nullopt : readWholeFile(path, kDatabaseLimit));
    }
    // An absent database still holds its place, so that the order of the locks stays.
    settings.order_.push_back(at->second);
  }
  // The order of these pushes is the search order: defaults() stops at the first file that holds
  // the schema.
  settings.schemaDirs_ = pathList(sys::envOrEmpty("GSETTINGS_SCHEMA_DIR"), "");
  std::string dataHome(sys::envOrEmpty("XDG_DATA_HOME"));
  if (const std::string home = sys::getHome(); dataHome.empty() && !home.empty()) dataHome = home + "/.local/share";
  if (!dataHome.empty()) settings.schemaDirs_.push_back(dataHome + "/glib-2.0/schemas");
  for (const std::string& dir : dataDirs()) settings.schemaDirs_.push_back(dir + "/glib-2.0/schemas");
  sys::forEachSplit(sys::envOrEmpty("XDG_CURRENT_DESKTOP"), ':',
                    [&](std::string_view d) { settings.desktops_.emplace_back(d); });
  return settings;
}

std::vector<data::dconf::Setting> GnomeSettings::values(std::string_view folder,
                                                        std::span<const std::string_view> keys) const {
  std::vector<std::string> full;
  for (std::string_view key : keys) full.push_back(std::string(folder).append(key));
  // The views point into full, so they are taken only after it has stopped growing; a reallocation
  // would leave them dangling.
  const std::vector<std::string_view> paths(full.begin(), full.end());
  std::vector<std::vector<data::dconf::Holding>> held(databases_.size());
  for (size_t d = 0; d < databases_.size(); ++d) {
    // Indexed by database, then by key. The entry of an absent database stays empty.
    if (databases_[d]) held[d] = data::dconf::lookUp(*databases_[d], paths);
  }
  std::vector<data::dconf::Setting> out;
  out.reserve(paths.size());
  std::vector<const data::dconf::Holding*> byDatabase(order_.size());
  for (size_t k = 0; k < paths.size(); ++k) {
    for (size_t i = 0; i < order_.size(); ++i) {
      // A database that gave nothing still fills its place with a null pointer, which keeps
      // positions in byDatabase equal to positions in the profile. A database named twice appears
      // twice, from the same lookup.
      const std::vector<data::dconf::Holding>& h = held[order_[i]];
      byDatabase[i] = h.empty() ? nullptr : &h[k];
    }
    out.push_back(data::dconf::resolve(byDatabase));
  }
  return out;
}

std::vector<data::dconf::Setting> GnomeSettings::defaults(std::string_view schema,
                                                          std::span<const std::string_view> keys) {
  const std::vector<std::string_view> desktops(desktops_.begin(), desktops_.end());
  for (size_t i = 0; i < schemaDirs_.size(); ++i) {
    // schemaFiles_ grows in step with schemaDirs_: each pass fills index i before going on, so i
    // is at most its size. A file that could not be read is stored as nothing and so is not tried
    // again.
    if (i == schemaFiles_.size())
      schemaFiles_.push_back(readWholeFile(schemaDirs_[i] + "/gschemas.compiled", kDatabaseLimit));
    if (!schemaFiles_[i]) continue;
    if (std::optional<std::vector<data::dconf::Setting>> d =
            data::dconf::schemaDefaults(*schemaFiles_[i], schema, keys, desktops)) {
      return std::move(*d);
    }
  }
  // One empty Setting for each key, so callers can index the result without checking its size.
  return std::vector<data::dconf::Setting>(keys.size());
}

std::vector<data::dconf::Setting> GnomeSettings::get(std::string_view schema, std::string_view folder,
                                                     std::span<const std::string_view> keys) {
  std::vector<data::dconf::Setting> out = values(folder, keys);
  const bool missing =
      std::any_of(out.begin(), out.end(), [](const auto& v) { return std::holds_alternative<std::monostate>(v); });
  // When the databases hold every key, no schema file is loaded.
  if (!missing) return out;
  // Asks for all the keys, not just the missing ones, so that d[k] and out[k] are the same key.
  std::vector<data::dconf::Setting> d = defaults(schema, keys);
  for (size_t k = 0; k < out.size(); ++k) {
    if (std::holds_alternative<std::monostate>(out[k])) out[k] = std::move(d[k]);
  }
  return out;
}

GnomeInterface readGnomeInterface(GnomeSettings& settings, bool schemaDefaults) {
  constexpr std::array<std::string_view, 4> interface = {"gtk-theme", "icon-theme", "font-name", "cursor-theme"};
  constexpr std::array<std::string_view, 1> wm = {"theme"};
  constexpr std::string_view interfaceFolder = "/org/gnome/desktop/interface/";
  constexpr std::string_view wmFolder = "/org/gnome/desktop/wm/preferences/";
  const std::vector<data::dconf::Setting> i =
      schemaDefaults ? settings.get("org.gnome.desktop.interface", interfaceFolder, interface)
                     : settings.values(interfaceFolder, interface);
  const std::vector<data::dconf::Setting> w =
      schemaDefaults ? settings.get("org.gnome.desktop.wm.preferences", wmFolder, wm) : settings.values(wmFolder, wm);
  using data::dconf::textOf;
  // The indexes follow the key arrays above and the order follows the members of GnomeInterface; a
  // change to one needs the same change in the others.
  return {textOf(i[0]), textOf(i[1]), textOf(i[2]), textOf(i[3]), textOf(w[0])};
}

std::optional<std::string> gnomeTerminalFont(GnomeSettings& settings) {
  constexpr std::string_view schema = "org.gnome.Terminal.ProfilesList";
  constexpr std::array<std::string_view, 2> listKeys = {"default", "list"};
  // values() rather than get(), which would replace only a missing list; a list that is present
  // but invalid must give way to the schema's too.
  std::vector<data::dconf::Setting> profiles = settings.values("/org/gnome/terminal/legacy/profiles:/", listKeys);
  // GNOME Terminal takes a list that is empty or names anything but UUIDs as not set at all: its schema's.
  auto valid = [](const data::dconf::Setting& list) {
    const auto* l = std::get_if<std::vector<std::string>>(&list);
    return l != nullptr && !l->empty() && std::all_of(l->begin(), l->end(), isUuid);
  };
  if (std::holds_alternative<std::monostate>(profiles[0]) || !valid(profiles[1])) {
    std::vector<data::dconf::Setting> d = settings.defaults(schema, listKeys);
    if (std::holds_alternative<std::monostate>(profiles[0])) profiles[0] = std::move(d[0]);
    // If the schema's list is invalid as well, the entry is emptied. The pointer taken below is
    // then null, and a list that is not null has at least one entry for front().
    if (!valid(profiles[1])) profiles[1] = valid(d[1]) ? std::move(d[1]) : data::dconf::Setting{};
  }
  const std::optional<std::string> named = data::dconf::textOf(profiles[0]);
  const auto* list = std::get_if<std::vector<std::string>>(&profiles[1]);
  // A default that is no UUID, or that the list does not name, gives way to the list's first.
  std::string_view uuid;
  // With the list {A, B}, a default of B is taken and a default of C gives A. Without a valid
  // list, a default that is a UUID is taken on its own word.
  if (named && isUuid(*named) && (list == nullptr || std::find(list->begin(), list->end(), *named) != list->end())) {
    uuid = *named;
  } else if (list != nullptr) {
    uuid = list->front();
  } else {
    return std::nullopt;
  }
  constexpr std::array<std::string_view, 2> profileKeys = {"use-system-font", "font"};
  // Copies uuid, which until here is a view into named or the list.
  const std::string path = "/org/gnome/terminal/legacy/profiles:/:" + std::string(uuid) + "/";
  const std::vector<data::dconf::Setting> profile =
      settings.get("org.gnome.Terminal.Legacy.Profile", path, profileKeys);
  const bool* system = std::get_if<bool>(&profile[0]);
  // Without a value for use-system-font there is no telling which font applies, so no font is
  // given, even if the profile has one.
  if (system == nullptr) return std::nullopt;
  if (!*system) return data::dconf::textOf(profile[1]);
  constexpr std::array<std::string_view, 1> monospace = {"monospace-font-name"};
  return data::dconf::textOf(
      settings.get("org.gnome.desktop.interface", "/org/gnome/desktop/interface/", monospace)[0]);
}

}  // namespace facts
