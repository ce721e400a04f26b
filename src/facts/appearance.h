// The desktop's look: widget theme, icon theme, font and cursor theme, from the toolkits' settings files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// The last value of key in [section] of an INI-style text (GTK's settings.ini, KDE's kdeglobals); blanks
/// around the key and the value are dropped. Nothing when it is not there.
std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key);
/// The last value of key in a GTK 2 rc text (key = "value", or unquoted); nothing when it is not there.
std::optional<std::string> gtkrcValue(std::string_view text, std::string_view key);
/// "Noto Sans 10" from a Qt font description "Noto Sans,10,-1,5,50,0,0,0,0,0"; the text itself when it has
/// no size field.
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
/// KDE; the cursor also from the X cursor default (~/.icons/default/index.theme), last.
struct Appearance {
  std::vector<ToolkitValue> theme, icons, font, cursor;
};

/// The four settings from the texts of the files (empty text for a file that is absent).
Appearance parseAppearance(std::string_view gtk3, std::string_view gtk4, std::string_view gtk2,
                           std::string_view kdeglobals, std::string_view kcminputrc, std::string_view xcursor,
                           bool kdeFirst);

/// Reads the files: $XDG_CONFIG_HOME (else ~/.config) /gtk-3.0/settings.ini, /gtk-4.0/settings.ini,
/// /kdeglobals, /kcminputrc; ~/.gtkrc-2.0; ~/.icons/default/index.theme.
Appearance readAppearance();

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
