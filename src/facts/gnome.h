// GNOME's interface settings as `gsettings get` reads them: the databases a dconf profile names, then the
// defaults of the compiled schemas.
#pragma once

#include <optional>
#include <string>

namespace facts {

/// GNOME's settings that the desktop's look takes: the interface's, and the window manager's theme.
struct GnomeInterface {
  std::optional<std::string> gtkTheme, iconTheme, fontName, cursorTheme;
  std::optional<std::string> wmTheme;  ///< theme of org.gnome.desktop.wm.preferences
};
/// Reads the profile and its databases, each database once and let go once its keys are looked up: with
/// $DCONF_PROFILE that profile (a path, or a name under /etc/dconf/profile or $XDG_DATA_DIRS/dconf/profile;
/// one that cannot be read gives dconf's null configuration, no database); without it the runtime profile
/// ($XDG_RUNTIME_DIR, else the cache folder, /dconf/profile), else user from those folders, else the user
/// database alone. The databases are ~/.config/dconf/NAME, /etc/dconf/db/NAME and file-db paths. With
/// schemaDefaults, what no database holds comes from the compiled schemas ($GSETTINGS_SCHEMA_DIR, then
/// glib-2.0/schemas under $XDG_DATA_HOME and $XDG_DATA_DIRS), the defaults of the first desktop of
/// $XDG_CURRENT_DESKTOP that has its own.
GnomeInterface readGnomeInterface(bool schemaDefaults);

}  // namespace facts
