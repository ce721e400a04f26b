// GNOME's settings in dconf: the databases a dconf profile names, and the defaults of the compiled schemas,
// read as `gsettings get` reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

/// One database of a dconf profile.
struct DconfSource {
  enum class Kind { user, system, file };
  Kind kind = Kind::user;
  std::string name;  ///< user-db:NAME and system-db:NAME; the path of file-db:PATH
  bool operator==(const DconfSource&) const = default;
};
/// The databases a profile names, in its order (user-db:, system-db:, file-db:); blanks and # comments
/// skipped, service-db: and anything else left out.
std::vector<DconfSource> parseDconfProfile(std::string_view text);

/// The string at key (a full path: /org/gnome/desktop/interface/gtk-theme) in databases, the files' bytes in
/// the profile's order, as dconf reads it: from the last database that locks the key on, the first that holds
/// it. Nothing when none does, or the value is not a string.
std::optional<std::string> dconfString(const std::vector<std::string_view>& databases, std::string_view key);
/// The default string of key in schema, from the first of the compiled schema files (gschemas.compiled) that
/// holds the schema; nothing when none does or the key is not a string.
std::optional<std::string> schemaDefault(const std::vector<std::string_view>& schemaFiles, std::string_view schema,
                                         std::string_view key);

/// GNOME's interface settings that the desktop's look takes.
struct GnomeInterface {
  std::optional<std::string> gtkTheme, iconTheme, fontName, cursorTheme;
};
/// Reads the profile ($DCONF_PROFILE, else user, from /etc/dconf/profile or $XDG_DATA_DIRS/dconf/profile; with
/// none, the user database alone), its databases (~/.config/dconf/NAME, /etc/dconf/db/NAME), and, with
/// schemaDefaults, the compiled schemas ($GSETTINGS_SCHEMA_DIR, then glib-2.0/schemas under $XDG_DATA_HOME
/// and $XDG_DATA_DIRS) for what no database holds.
GnomeInterface readGnomeInterface(bool schemaDefaults);

}  // namespace facts
