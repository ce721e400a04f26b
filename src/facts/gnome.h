// GNOME's settings as `gsettings get` reads them: the databases a dconf profile names, then the defaults of the
// compiled schemas.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/dconf.h"

namespace facts {

/// The databases of the dconf profile and the compiled schemas, each file read once a run and kept (a database
/// is a few KiB, a desktop's schemas a few hundred), so that keys found only in other keys' values (a GNOME
/// Terminal profile's) are read from the same reads.
class GnomeSettings {
 public:
  /// Reads the profile and its databases: with $DCONF_PROFILE that profile (a path, or a name under
  /// /etc/dconf/profile or $XDG_DATA_DIRS/dconf/profile; one that cannot be read gives dconf's null
  /// configuration, no database); without it the runtime profile ($XDG_RUNTIME_DIR, else the cache folder,
  /// /dconf/profile), else user from those folders, else the user database alone. The databases are
  /// ~/.config/dconf/NAME, /etc/dconf/db/NAME and file-db paths; a database named twice is read once.
  static GnomeSettings read();
  /// What the databases hold of each of keys in folder (a path ending in '/'), as dconf resolves it over the
  /// profile's order.
  std::vector<data::dconf::Setting> values(std::string_view folder, std::span<const std::string_view> keys) const;
  /// The defaults of keys of schema from the first compiled schema file that holds it ($GSETTINGS_SCHEMA_DIR,
  /// then glib-2.0/schemas under $XDG_DATA_HOME and $XDG_DATA_DIRS, each file read the first time one is
  /// asked for), those of the first desktop of $XDG_CURRENT_DESKTOP that has its own; monostate each when no
  /// file holds the schema.
  std::vector<data::dconf::Setting> defaults(std::string_view schema, std::span<const std::string_view> keys);
  /// What values says of each of a schema's keys in folder, its default where no database holds it.
  std::vector<data::dconf::Setting> get(std::string_view schema, std::string_view folder,
                                        std::span<const std::string_view> keys);

 private:
  std::vector<std::optional<std::string>> databases_;  ///< each database once, nothing for one not read
  std::vector<size_t> order_;                          ///< the profile's order, as indexes into databases_
  std::vector<std::string> schemaDirs_;
  std::vector<std::optional<std::string>> schemaFiles_;  ///< those of schemaDirs_ read so far, in its order
  std::vector<std::string> desktops_;
};

/// GNOME's settings that the desktop's look takes: the interface's, and the window manager's theme.
struct GnomeInterface {
  std::optional<std::string> gtkTheme, iconTheme, fontName, cursorTheme;
  std::optional<std::string> wmTheme;  ///< theme of org.gnome.desktop.wm.preferences
};
/// The interface's keys from settings; with schemaDefaults, what no database holds from the schemas.
GnomeInterface readGnomeInterface(GnomeSettings& settings, bool schemaDefaults);

/// GNOME Terminal's font as it takes it, a Pango font description: the default profile (profiles:/default
/// when it is a UUID that the profile list names, else the list's first; a list that is empty or names
/// anything but UUIDs is its schema's), that profile's font, or with its use-system-font the desktop's
/// monospace-font-name; each key from the databases, else its schema's default. Nothing when a key the answer
/// needs has neither.
std::optional<std::string> gnomeTerminalFont(GnomeSettings& settings);

}  // namespace facts
