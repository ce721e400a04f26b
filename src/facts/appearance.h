// The desktop's look: widget theme, icon theme, font and cursor theme, from the toolkits' settings files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/kconfig.h"
#include "facts/fact.h"
#include "facts/gnome.h"
#include "facts/x11.h"

namespace facts {

/// The last value of key in [section] of an INI-style text (GTK's settings.ini, KDE's kdeglobals); blanks
/// around the key and the value are dropped. Nothing when it is not there.
std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key);
/// The last value of key in a GTK 2 rc text (key = "value", or unquoted); nothing when it is not there.
std::optional<std::string> gtkrcValue(std::string_view text, std::string_view key);
/// The [Settings] group of a GTK settings.ini as GKeyFile reads it, each value's escapes (\s, \t, \n, \r, \\)
/// decoded and blanks after the '=' dropped: the last value of each key; a value with another escape is left
/// out. Nothing when the text does not parse whole (a line that is no group, key or comment; a key before any
/// group), as GTK then takes nothing from the file.
std::optional<std::vector<std::pair<std::string, std::string>>> gtkSettings(std::string_view text);
/// The first theme an X cursor theme's index.theme inherits, as libXcursor reads it: the first line that starts
/// with "Inherits", then "=", the first name of its list (names apart by blanks, "," or ";"), empty for an
/// empty list. Nothing when there is no such line.
std::optional<std::string> xcursorInherits(std::string_view text);
/// "Noto Sans 10" from a Qt font description "Noto Sans,10,-1,5,50,0,0,0,0,0", "Noto Sans 14px" from one in
/// pixels "Noto Sans,-1,14,..."; the text itself when it has no size field.
std::string qtFont(std::string_view description);

/// One toolkit's setting: the toolkit ("GTK3", "KDE") and the value it names.
struct ToolkitValue {
  std::string toolkit, value;
};

/// Each distinct value once, in the order given, with the toolkits that use it: "Adwaita-dark [GTK3/GTK4],
/// Breeze [KDE]"; empty when there is none.
std::string taggedValues(const std::vector<ToolkitValue>& values);
/// The first value in the order given; empty when there is none.
std::string firstValue(const std::vector<ToolkitValue>& values);

/// The settings files as one value: each toolkit's widget theme, icon theme, font and cursor theme, in the
/// order the keywords give them: KDE first on a KDE desktop ($XDG_CURRENT_DESKTOP), else GTK 3, GTK 4, GTK 2,
/// KDE; the cursor also from the X cursor default (the theme default/index.theme inherits), last.
struct Appearance {
  std::vector<ToolkitValue> theme, icons, font, cursor;
};

/// Where the four settings come from, each file's text as read (a file that is absent, or past the 1 MiB
/// limit, is not there at all).
struct AppearanceSources {
  std::vector<std::string> gtk3, gtk4;  ///< the settings.ini files GTK reads, in its order (the last counts)
  std::string gtk2;                     ///< ~/.gtkrc-2.0
  std::vector<std::string> kdeglobals, kcminputrc;  ///< the KConfig cascades, lowest first
  std::vector<std::string> xcursor;                 ///< each default/index.theme of the X cursor path, in its order
  std::vector<XSetting> xsettings;                  ///< the XSETTINGS manager's, on X
  bool xsettingsManager = false;                    ///< an XSETTINGS manager runs: GTK takes nothing of dconf then
  GnomeInterface gnome;                             ///< dconf's
  bool kdeFirst = false;
  data::kconfig::Environment environment;  ///< for [$e] values
};
/// The four settings: for GTK 3 and 4 an XSETTINGS manager's value first (an empty one too, as GTK takes it),
/// then GNOME's (dconf) where no manager runs, then the settings.ini files; GTK 2 the manager's, then its rc
/// file; KDE the cascades; for the cursor last the theme the X cursor default inherits.
Appearance parseAppearance(const AppearanceSources& sources);

/// Reads the sources: settings.ini of gtk-3.0 and gtk-4.0 under /usr/share, /etc, each of $XDG_CONFIG_DIRS
/// (else /etc/xdg) and $XDG_CONFIG_HOME (else ~/.config); ~/.gtkrc-2.0; kdeglobals and kcminputrc under each of
/// $XDG_CONFIG_DIRS and then $XDG_CONFIG_HOME; default/index.theme in each folder of the X cursor path
/// ($XCURSOR_PATH, else ~/.icons:/usr/share/icons:/usr/share/pixmaps); the X server's XSETTINGS;
/// GNOME's dconf settings, with the schemas' defaults in a GNOME session ($XDG_CURRENT_DESKTOP).
Appearance readAppearance(Context& context);

/// The theme keyword: every toolkit's widget theme, tagged with the toolkits; icons, font and cursor: the first
/// value. The settings files are read once in a run.
std::string theme(Context& context);
std::string icons(Context& context);
std::string font(Context& context);
std::string cursor(Context& context);
using Theme = TextFact<theme>;
using Icons = TextFact<icons>;
using Font = TextFact<font>;
using Cursor = TextFact<cursor>;

}  // namespace facts
