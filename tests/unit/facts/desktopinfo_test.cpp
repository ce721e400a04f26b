/*
 * Checks how the window manager's theme and the desktop's version are found, with settings files,
 * session names and program answers given as literal text. Two kinds of function meet here.
 * themedWm and versionedDesktop choose which desktop's source applies; the others draw the value
 * out of that source's text. What does not fit the expected form gives std::nullopt, or the value
 * none for the choosers.
 */
#include "facts/desktopinfo.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

TEST(WmTheme, OpenboxRcXml) {
  // As Openbox's own rc.xml lays it out.
  EXPECT_EQ(
      openboxTheme("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<openbox_config xmlns=\"http://openbox.org/3.4/rc\" xmlns:xi=\"http://www.w3.org/2001/XInclude\">\n"
                   "  <resistance><strength>10</strength></resistance>\n"
                   "  <theme>\n    <name> Onyx </name>\n    <titleLayout>NLIMC</titleLayout>\n  </theme>\n"
                   "</openbox_config>\n"),
      "Onyx");
  // The theme's other children are not taken for its name.
  EXPECT_EQ(openboxTheme("<openbox_config><theme><titleLayout>NLIMC</titleLayout></theme></openbox_config>"),
            std::nullopt);
  // The name could be picked out by a plain text search, but a file that does not parse gives
  // nothing at all.
  EXPECT_EQ(openboxTheme("<openbox_config><theme><name>Onyx</theme>"), std::nullopt) << "not well-formed";
}

// A path is walked one property at a time from the channel down: "/general/theme" is the property
// "theme" inside the property "general".
TEST(WmTheme, XfconfChannel) {
  const char* channel =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<channel name=\"xfwm4\" version=\"1.0\">\n"
      "  <property name=\"general\" type=\"empty\">\n"
      "    <property name=\"activate_action\" type=\"string\" value=\"bring\"/>\n"
      "    <property name=\"theme\" type=\"string\" value=\"Kokodi\"/>\n"
      "    <property name=\"title_font\" type=\"string\" value=\"Sans Bold 9\"/>\n"
      "    <property name=\"borderless_maximize\" type=\"bool\" value=\"true\"/>\n"
      "  </property>\n</channel>\n";
  EXPECT_EQ(xfconfValue(channel, "/general/theme"), "Kokodi");
  EXPECT_EQ(xfconfValue(channel, "/general/title_font"), "Sans Bold 9");
  EXPECT_EQ(xfconfValue(channel, "/general/borderless_maximize"), std::nullopt) << "not a string";
  // This property exists, but it only groups others and has no string of its own.
  EXPECT_EQ(xfconfValue(channel, "/general"), std::nullopt);
  EXPECT_EQ(xfconfValue(channel, "/general/missing"), std::nullopt);
  // "theme" exists only below "general": a path starts at the top and is not searched for at other
  // depths.
  EXPECT_EQ(xfconfValue(channel, "/theme"), std::nullopt);
  EXPECT_EQ(xfconfValue("<other><property name=\"general\"/></other>", "/general"), std::nullopt);
}

TEST(WmTheme, KwinrcCascade) {
  // A lookup that knows no variable, so the result cannot depend on the environment the tests run
  // in.
  const data::kconfig::Environment none = [](std::string_view) { return std::optional<std::string>(); };
  EXPECT_EQ(kwinTheme({"[org.kde.kdecoration2]\nlibrary=org.kde.breeze\ntheme=Breeze\n"}, none), "Breeze");
  // Later texts normally override earlier ones. The [$i] mark makes the key immutable, so the
  // first text wins here.
  EXPECT_EQ(kwinTheme({"[org.kde.kdecoration2]\ntheme[$i]=Locked\n", "[org.kde.kdecoration2]\ntheme=User\n"}, none),
            "Locked");
  // Aurorae themes are stored with an engine prefix, which is cut off to leave the theme's own
  // name.
  EXPECT_EQ(kwinTheme({"[org.kde.kdecoration2]\ntheme=__aurorae__svg__Sweet-Dark\n"}, none), "Sweet-Dark");
  EXPECT_EQ(kwinTheme({"[Compositing]\nBackend=OpenGL\n"}, none), std::nullopt);
}

// The window manager's name decides whenever there is one: "sway" under GNOME is none, not gnome.
// Only an empty name falls back to the desktop, which may be a list such as "ubuntu:GNOME".
TEST(WmTheme, WhichWindowManager) {
  struct Case {
    const char* wm;
    const char* desktop;
    ThemedWm is;
  };
  const Case cases[] = {
      {"Openbox", "", ThemedWm::openbox},   {"Xfwm4", "GNOME", ThemedWm::xfwm4},   {"KWin", "", ThemedWm::kwin},
      {"kwin_wayland", "", ThemedWm::kwin}, {"GNOME Shell", "", ThemedWm::gnome},  {"Mutter", "", ThemedWm::gnome},
      {"sway", "GNOME", ThemedWm::none},    {"", "ubuntu:GNOME", ThemedWm::gnome}, {"", "XFCE", ThemedWm::xfwm4},
      {"", "KDE", ThemedWm::kwin},          {"", "X-Cinnamon", ThemedWm::none},    {"", "", ThemedWm::none},
  };
  for (const Case& c : cases) EXPECT_EQ(themedWm(c.wm, c.desktop), c.is) << c.wm << " " << c.desktop;
}

TEST(DesktopVersion, FromItsFiles) {
  // As GNOME 3.38's gnome-desktop shipped it, and as GNOME 42's (no micro).
  EXPECT_EQ(gnomeVersion("<?xml version=\"1.0\"?>\n<gnome-version>\n  <platform>3</platform>\n  <minor>38</minor>\n"
                         "  <micro>5</micro>\n  <distributor>Debian</distributor>\n  <date>2021-03-20</date>\n"
                         "</gnome-version>\n"),
            "3.38.5");
  // An empty micro is left out together with its point, so the result is "42.0" and not "42.0.".
  EXPECT_EQ(gnomeVersion("<gnome-version><platform>42</platform><minor>0</minor><micro></micro></gnome-version>"),
            "42.0");
  // The platform alone is not enough: without a minor there is no version.
  EXPECT_EQ(gnomeVersion("<gnome-version><platform>42</platform></gnome-version>"), std::nullopt);
  EXPECT_EQ(gnomeVersion("<other><platform>42</platform><minor>0</minor></other>"), std::nullopt);
  struct Case {
    const char* current;
    // Used only when the current desktop is empty: "X-Cinnamon" with the session "gnome" stays
    // none.
    const char* session;
    VersionedDesktop is;
  };
  const Case cases[] = {
      {"GNOME", "", VersionedDesktop::gnome},          {"ubuntu:GNOME", "", VersionedDesktop::gnome},
      {"KDE", "", VersionedDesktop::plasma},           {"XFCE", "", VersionedDesktop::xfce},
      {"X-Cinnamon", "gnome", VersionedDesktop::none}, {"", "gnome-xorg", VersionedDesktop::gnome},
      {"", "plasmawayland", VersionedDesktop::plasma}, {"", "xfce", VersionedDesktop::xfce},
      {"", "openbox", VersionedDesktop::none},
  };
  for (const Case& c : cases) EXPECT_EQ(versionedDesktop(c.current, c.session), c.is) << c.current << " " << c.session;
}

// GNOME's version is the word right after "GNOME Shell " at the start of the answer, digits or
// not, as "45.beta" shows. Xfce's is the one in brackets, so 4.18.1 gives "4.18"; the brackets
// must be closed and stand on the first line.
TEST(DesktopVersion, FromItsPrograms) {
  struct Case {
    const char* answer;
    std::optional<std::string> gnome, xfce;
  };
  // As Debian 12's gnome-shell 43.9 and xfce4-session 4.18.1 answer --version, then what either may give when
  // it is not the program asked for, is cut short or says nothing.
  const Case cases[] = {
      {"GNOME Shell 43.9\n", "43.9", std::nullopt},
      {"GNOME Shell 45.beta\n", "45.beta", std::nullopt},
      {"GNOME Shell 44.2", "44.2", std::nullopt},
      {"xfce4-session 4.18.1 (Xfce 4.18)\n\nCopyright (c) 2003-2023\n\tThe Xfce development team. All rights "
       "reserved.\n\nPlease report bugs to <https://bugzilla.xfce.org/>.\n",
       std::nullopt, "4.18"},
      {"xfce4-session 4.16.0 (Xfce 4.16)\n", std::nullopt, "4.16"},
      {"xfce4-session 4.18.1 (Xfce 4.18", std::nullopt, std::nullopt},
      {"xfce4-session 4.18.1\n(Xfce 4.18)\n", std::nullopt, std::nullopt},
      {"xfce4-session: Cannot open display: .\nType 'xfce4-session --help' for usage.\n", std::nullopt, std::nullopt},
      {"GNOME Shell \n", std::nullopt, std::nullopt},
      {"GNOME Shell version 43.9\n", std::nullopt, std::nullopt},
      {"\nGNOME Shell 43.9\n", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  // Both functions get every answer, which also shows that neither accepts the other program's.
  for (const Case& c : cases) {
    EXPECT_EQ(gnomeShellVersion(c.answer), c.gnome) << c.answer;
    EXPECT_EQ(xfceVersion(c.answer), c.xfce) << c.answer;
  }
}

}  // namespace
}  // namespace facts
