/*
 * Checks the readers for the formats that hold theme, icon, font and cursor settings, and the
 * merge of their results. Each reader takes text already loaded and follows the rules of the
 * library that owns the format, so they differ on repeated keys, blanks and broken lines.
 * parseAppearance puts the sources in order and tags values with their toolkits; taggedValues
 * prints them and firstValue takes the leading one.
 */
#include "facts/appearance.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

TEST(IniValue, SectionsKeysAndBlanks) {
  const char* text =
      "# comment\n[Settings]\ngtk-theme-name = Adwaita-dark \ngtk-font-name=Cantarell 11\r\n"
      "[Other]\ngtk-theme-name=Wrong\n[Settings]\ngtk-theme-name=Later\n;gtk-icon-theme-name=Commented\n";
  // [Settings] appears twice and counts as one section, in which the last value wins. Blanks and a
  // carriage return at the end of a value are dropped.
  EXPECT_EQ(iniValue(text, "Settings", "gtk-theme-name"), "Later");
  EXPECT_EQ(iniValue(text, "Settings", "gtk-font-name"), "Cantarell 11");
  EXPECT_EQ(iniValue(text, "Other", "gtk-theme-name"), "Wrong");
  EXPECT_EQ(iniValue(text, "Settings", "gtk-icon-theme-name"), std::nullopt);
  EXPECT_EQ(iniValue(text, "Setting", "gtk-theme-name"), std::nullopt);
  EXPECT_EQ(iniValue("gtk-theme-name=NoSection\n", "Settings", "gtk-theme-name"), std::nullopt);
  EXPECT_EQ(iniValue("[Icon Theme]\nInherits=Bibata\n", "Icon Theme", "Inherits"), "Bibata");
}

// Here the first Inherits line wins, whatever section it is in, and of its list only the first
// name is taken, after any leading blanks and separators.
TEST(XcursorInherits, AsLibXcursorReadsIt) {
  EXPECT_EQ(xcursorInherits("[Icon Theme]\nInherits=Adwaita\n"), "Adwaita");
  EXPECT_EQ(xcursorInherits("[Icon Theme]\nInherits = ,DMZ-White;Adwaita\nInherits=Later\n"), "DMZ-White");
  // A tab before the equals sign and a longer key both fail to match, so the third line is the one
  // found.
  EXPECT_EQ(xcursorInherits("[Other]\nInherits\t=X\nInheritsFrom=Y\nInherits=Z"), "Z");
  // The indented line does not count. The empty one does and ends the search with an empty string,
  // which is not the same as nullopt.
  EXPECT_EQ(xcursorInherits(" Inherits=Indented\nInherits=\nInherits=Later\n"), "");
  EXPECT_EQ(xcursorInherits(""), std::nullopt);
}

TEST(GtkrcValue, QuotedOrNot) {
  EXPECT_EQ(gtkrcValue("gtk-theme-name=\"Adwaita\"\n", "gtk-theme-name"), "Adwaita");
  EXPECT_EQ(gtkrcValue("gtk-font-name = \"Sans 10\"\ngtk-font-name=\"Sans 12\"", "gtk-font-name"), "Sans 12");
  EXPECT_EQ(gtkrcValue("gtk-icon-theme-name=Papirus\n", "gtk-icon-theme-name"), "Papirus");
  EXPECT_EQ(gtkrcValue("# gtk-theme-name=\"X\"\ninclude \"/usr/share/themes/x\"\n", "gtk-theme-name"), std::nullopt);
}

// The second field is the size in points. If it is -1 the third gives pixels, marked px; if
// neither is usable, the family stands alone.
TEST(QtFont, FamilyAndSize) {
  EXPECT_EQ(qtFont("Noto Sans,10,-1,5,50,0,0,0,0,0"), "Noto Sans 10");
  EXPECT_EQ(qtFont("Hack,10.5,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"), "Hack 10.5");
  EXPECT_EQ(qtFont("Noto Sans"), "Noto Sans");
  EXPECT_EQ(qtFont("Noto Sans,big"), "Noto Sans");
  EXPECT_EQ(qtFont("Noto Sans,-1,14,5,50,0,0,0,0,0"), "Noto Sans 14px");
  EXPECT_EQ(qtFont("Noto Sans,-1,-1,5,50,0,0,0,0,0"), "Noto Sans");
}

TEST(TaggedValues, EachValueOnceWithItsToolkits) {
  EXPECT_EQ(taggedValues({{"GTK3", "Adwaita-dark"}}), "Adwaita-dark [GTK3]");
  // Equal values share one entry, placed where the value first appeared, with their toolkits
  // joined by a slash.
  EXPECT_EQ(taggedValues({{"GTK3", "Adwaita-dark"}, {"GTK4", "Adwaita-dark"}, {"GTK2", "Adwaita"}, {"KDE", "Breeze"}}),
            "Adwaita-dark [GTK3/GTK4], Adwaita [GTK2], Breeze [KDE]");
  EXPECT_EQ(taggedValues({}), "");
}

TEST(GtkSettings, AsGKeyFileReadsThem) {
  using Settings = std::vector<std::pair<std::string, std::string>>;
  // Escapes are decoded and blanks at the end of the value are kept, unlike in iniValue.
  EXPECT_EQ(gtkSettings("[Settings]\ngtk-font-name = Tab\\tName 10\r\ngtk-icon-theme-name=\\sSp\\\\ace  \n"),
            (Settings{{"gtk-font-name", "Tab\tName 10"}, {"gtk-icon-theme-name", " Sp\\ace  "}}));
  // An unknown escape leaves the key out; other groups, comments and localised keys are skipped.
  EXPECT_EQ(gtkSettings("# c\n[Other]\ngtk-theme-name=No\n[Settings]\ngtk-theme-name=Us\\qer\nk[de]=x\n"), Settings{});
  // A line that is none of group, key or comment, or a key before any group: nothing from the file.
  EXPECT_EQ(gtkSettings("[Settings]\ngtk-theme-name=A\nbroken line\n"), std::nullopt);
  EXPECT_EQ(gtkSettings("gtk-theme-name=A\n[Settings]\n"), std::nullopt);
  EXPECT_EQ(gtkSettings("[Settings] x\n"), std::nullopt);
}

TEST(ParseAppearance, Precedence) {
  AppearanceSources s;
  // Later files win key by key: the theme comes from the second, while the font, set only in the
  // first, remains Sans 9.
  s.gtk3 = {"[Settings]\ngtk-theme-name=System\ngtk-font-name=Sans 9\n",
            "[Settings]\ngtk-theme-name=Adwaita-dark\ngtk-icon-theme-name=Papirus\ngtk-cursor-theme-name=Bibata\n"};
  s.gtk2 = "gtk-theme-name=\"Adwaita\"\ngtk-icon-theme-name=\"Adwaita\"\n";
  s.kdeglobals = {"[General]\nwidgetStyle=Breeze\nfont=Noto Sans,10,-1,5,50,0,0,0,0,0\n[Icons]\nTheme=breeze-dark\n"};
  s.kcminputrc = {"[Mouse]\ncursorTheme=breeze_cursors\n"};
  s.xcursor = {"[Icon Theme]\nName=No inherits\n", "[Icon Theme]\nInherits=DMZ-White\n", "Inherits=Later\n"};
  Appearance gtkFirst = parseAppearance(s);
  EXPECT_EQ(taggedValues(gtkFirst.theme), "Adwaita-dark [GTK3], Adwaita [GTK2], Breeze [KDE]");
  EXPECT_EQ(firstValue(gtkFirst.icons), "Papirus");
  EXPECT_EQ(firstValue(gtkFirst.font), "Sans 9");
  EXPECT_EQ(firstValue(gtkFirst.cursor), "Bibata");
  // Only the order changes: KDE's values move to the front, and the GTK ones follow as before.
  s.kdeFirst = true;
  Appearance kdeFirst = parseAppearance(s);
  EXPECT_EQ(taggedValues(kdeFirst.theme), "Breeze [KDE], Adwaita-dark [GTK3], Adwaita [GTK2]");
  EXPECT_EQ(firstValue(kdeFirst.icons), "breeze-dark");
  EXPECT_EQ(firstValue(kdeFirst.font), "Noto Sans 10");
  EXPECT_EQ(firstValue(kdeFirst.cursor), "breeze_cursors");
  // GNOME's settings over the files, an XSETTINGS manager's over both (GTK 2 too).
  s.kdeFirst = false;
  // GNOME's theme takes the place of the GTK 3 file's and counts for GTK 4 as well, but GTK 2
  // keeps its own file.
  s.gnome.gtkTheme = "Yaru-dark";
  s.gnome.fontName = "Ubuntu 11";
  EXPECT_EQ(taggedValues(parseAppearance(s).theme), "Yaru-dark [GTK3/GTK4], Adwaita [GTK2], Breeze [KDE]");
  EXPECT_EQ(firstValue(parseAppearance(s).font), "Ubuntu 11");
  // With a manager, GTK takes its keys (an empty one too), then the files, never dconf.
  s.xsettings = {{"Net/ThemeName", "Managed"}, {"Gtk/FontName", ""}};
  s.xsettingsManager = true;
  EXPECT_EQ(taggedValues(parseAppearance(s).theme), "Managed [GTK3/GTK4/GTK2], Breeze [KDE]");
  // The empty font name hides both GNOME's Ubuntu 11 and the file's Sans 9, so the first font left
  // is KDE's.
  EXPECT_EQ(firstValue(parseAppearance(s).font), "Noto Sans 10");
  s.xsettings = {{"Gtk/FontName", "Managed Sans 12"}};
  // The manager now sets no theme, so it comes from the files again; Yaru-dark is still set in
  // s.gnome but no longer used.
  EXPECT_EQ(taggedValues(parseAppearance(s).theme), "Adwaita-dark [GTK3], Adwaita [GTK2], Breeze [KDE]");
  EXPECT_EQ(firstValue(parseAppearance(s).font), "Managed Sans 12");
  s.xsettings = {};
  EXPECT_EQ(firstValue(parseAppearance(s).font), "Sans 9") << "a manager that sets no text";
  // With no other source set, the cursor can come only from the Xcursor files. The first of them
  // has no Inherits line and is passed over.
  AppearanceSources onlyX;
  onlyX.xcursor = s.xcursor;
  EXPECT_EQ(firstValue(parseAppearance(onlyX).cursor), "DMZ-White") << "the first that inherits";
  onlyX.xcursor.insert(onlyX.xcursor.begin(), "Inherits=\n");
  EXPECT_EQ(firstValue(parseAppearance(onlyX).cursor), "") << "an empty list ends the search, as libXcursor's";
  EXPECT_EQ(taggedValues(parseAppearance(onlyX).theme), "");
}

}  // namespace
}  // namespace facts
