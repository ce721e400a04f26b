// The window manager's theme and the desktop's version, from the files the window manager and the desktop
// keep them in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/kconfig.h"
#include "facts/fact.h"

namespace facts {

/// The text of <theme><name> in Openbox's rc.xml, blanks around it dropped; nothing when the file is not
/// well-formed or names no theme.
std::optional<std::string> openboxTheme(std::string_view rcXml);
/// The value of the property at path ("/general/theme") of an xfconf channel file (xfwm4.xml); nothing when
/// the file is not well-formed or does not set it.
std::optional<std::string> xfconfValue(std::string_view channelXml, std::string_view path);
/// KWin's decoration theme: theme of [org.kde.kdecoration2] in the kwinrc cascade (lowest first), an Aurorae
/// theme without its "__aurorae__svg__" prefix; nothing when no file sets it.
std::optional<std::string> kwinTheme(const std::vector<std::string>& kwinrc, const data::kconfig::Environment& env);

/// The window managers whose theme is known, by the name the wm keyword gives (else the desktop).
enum class ThemedWm { none, openbox, xfwm4, kwin, gnome };
/// Which of them wm names ("Openbox", "Xfwm4", "KWin", "Mutter", "GNOME Shell", "Metacity"; any case), else which
/// the first known desktop of currentDesktop ($XDG_CURRENT_DESKTOP) runs.
ThemedWm themedWm(std::string_view wm, std::string_view currentDesktop);

/// "43.9" from gnome-version.xml: platform and minor, then micro when it has one; nothing without both.
std::optional<std::string> gnomeVersion(std::string_view xml);
/// "43.9" from the first line of `gnome-shell --version` ("GNOME Shell 43.9"); nothing from any other answer.
std::optional<std::string> gnomeShellVersion(std::string_view answer);
/// The desktop's "4.18" from the first line of `xfce4-session --version` ("xfce4-session 4.18.1 (Xfce 4.18)"), not
/// the session program's own point release; nothing from any other answer.
std::optional<std::string> xfceVersion(std::string_view answer);
/// The desktops whose version is known.
enum class VersionedDesktop { none, gnome, plasma, xfce };
/// The first of GNOME, KDE and XFCE in currentDesktop ($XDG_CURRENT_DESKTOP, ':' between names), else the
/// session's name (gnome*, plasma* or kde*, xfce*; any case).
VersionedDesktop versionedDesktop(std::string_view currentDesktop, std::string_view session);

/// The wmTheme keyword: Openbox's rc.xml ($XDG_CONFIG_HOME, else each $XDG_CONFIG_DIRS folder: the first
/// file found), xfwm4's xfconf channel (the user's xfwm4.xml, else the first of $XDG_CONFIG_DIRS that sets
/// it), KWin's kwinrc cascade, GNOME's theme of org.gnome.desktop.wm.preferences in dconf.
std::string wmTheme(Context& context);
/// The desktopVersion keyword: "GNOME 3.38.5" from gnome/gnome-version.xml, else (GNOME 43 and later) "GNOME 43.9"
/// from `gnome-shell --version`; "KDE Plasma 5.27.5" from X-KDE-PluginInfo-Version of the Plasma session file
/// (xsessions/plasma.desktop, else wayland-sessions/plasmawayland.desktop or plasma.desktop), each under
/// $XDG_DATA_DIRS; "Xfce 4.18" from `xfce4-session --version`. A program is run through PATH as whoami, uname and
/// lspci are, within their time limit, and at most once a run.
std::string desktopVersion(Context& context);
using WmTheme = TextFact<wmTheme>;
using DesktopVersion = TextFact<desktopVersion>;

}  // namespace facts
