// dconf's files as its engine reads them: the profile that names the databases, what each database (a GVDB
// file) holds of the keys asked for and locks, and the defaults of the compiled schemas (gschemas.compiled).
// Pure functions of the files' text and bytes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace data::dconf {

/// One database of a profile.
struct Source {
  enum class Kind { user, system, file };
  Kind kind = Kind::user;
  std::string name;  ///< user-db:NAME and system-db:NAME; the path of file-db:PATH
  bool operator==(const Source&) const = default;
};
/// A profile names a handful of databases; the ones past this many are left out.
inline constexpr size_t kMaxSources = 64;
/// The databases a profile names, in its order (user-db:, system-db:, file-db:), the first kMaxSources;
/// blanks and # comments skipped, service-db: and anything else left out.
std::vector<Source> parseProfile(std::string_view text);

/// A key's value, of the types the settings read here have: a string, a boolean or a list of strings;
/// monostate for none of them.
using Setting = std::variant<std::monostate, std::string, bool, std::vector<std::string>>;
/// The text of a string setting; nothing for another type.
std::optional<std::string> textOf(const Setting& setting);

/// What one database holds of one key.
struct Holding {
  bool held = false;    ///< the database has a value for the key
  Setting value;        ///< that value
  bool locked = false;  ///< the database's .locks table names the key
  bool operator==(const Holding&) const = default;
};
/// What database, a file's bytes, holds of each of keys (full paths: /org/gnome/desktop/interface/gtk-theme),
/// in their order; a file that is no database holds none of them.
std::vector<Holding> lookUp(std::string_view database, std::span<const std::string_view> keys);
/// A key's value over what each database of a profile holds of it, in the profile's order (a database named
/// twice is there twice, nullptr for one that holds nothing), as dconf reads it: from the last database that
/// locks it (the first database never does), the first that holds it. monostate when none does, or its value
/// is of another type.
Setting resolve(std::span<const Holding* const> databases);

/// The defaults of keys in schema, from one compiled schema file, as GSettings takes them for desktops
/// ($XDG_CURRENT_DESKTOP's list); each monostate when the key is not there or its default is of another type.
/// Nothing at all when the file does not hold the schema, so that the next file is asked.
std::optional<std::vector<Setting>> schemaDefaults(std::string_view file, std::string_view schema,
                                                   std::span<const std::string_view> keys,
                                                   std::span<const std::string_view> desktops);

}  // namespace data::dconf
