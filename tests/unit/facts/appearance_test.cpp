#include "facts/appearance.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

TEST(IniValue, SectionsKeysAndBlanks) {
  const char* text =
      "# comment\n[Settings]\ngtk-theme-name = Adwaita-dark \ngtk-font-name=Cantarell 11\r\n"
      "[Other]\ngtk-theme-name=Wrong\n[Settings]\ngtk-theme-name=Later\n;gtk-icon-theme-name=Commented\n";
  EXPECT_EQ(iniValue(text, "Settings", "gtk-theme-name"), "Later");
  EXPECT_EQ(iniValue(text, "Settings", "gtk-font-name"), "Cantarell 11");
  EXPECT_EQ(iniValue(text, "Other", "gtk-theme-name"), "Wrong");
  EXPECT_EQ(iniValue(text, "Settings", "gtk-icon-theme-name"), std::nullopt);
  EXPECT_EQ(iniValue(text, "Setting", "gtk-theme-name"), std::nullopt);
  EXPECT_EQ(iniValue("gtk-theme-name=NoSection\n", "Settings", "gtk-theme-name"), std::nullopt);
  EXPECT_EQ(iniValue("[Icon Theme]\nInherits=Bibata\n", "Icon Theme", "Inherits"), "Bibata");
}

TEST(GtkrcValue, QuotedOrNot) {
  EXPECT_EQ(gtkrcValue("gtk-theme-name=\"Adwaita\"\n", "gtk-theme-name"), "Adwaita");
  EXPECT_EQ(gtkrcValue("gtk-font-name = \"Sans 10\"\ngtk-font-name=\"Sans 12\"", "gtk-font-name"), "Sans 12");
  EXPECT_EQ(gtkrcValue("gtk-icon-theme-name=Papirus\n", "gtk-icon-theme-name"), "Papirus");
  EXPECT_EQ(gtkrcValue("# gtk-theme-name=\"X\"\ninclude \"/usr/share/themes/x\"\n", "gtk-theme-name"), std::nullopt);
}

TEST(QtFont, FamilyAndSize) {
  EXPECT_EQ(qtFont("Noto Sans,10,-1,5,50,0,0,0,0,0"), "Noto Sans 10");
  EXPECT_EQ(qtFont("Hack,10.5,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"), "Hack 10.5");
  EXPECT_EQ(qtFont("Noto Sans"), "Noto Sans");
  EXPECT_EQ(qtFont("Noto Sans,big"), "Noto Sans");
}

TEST(TaggedValues, EachValueOnceWithItsToolkits) {
  EXPECT_EQ(taggedValues({{"GTK3", "Adwaita-dark"}}), "Adwaita-dark [GTK3]");
  EXPECT_EQ(taggedValues({{"GTK3", "Adwaita-dark"}, {"GTK4", "Adwaita-dark"}, {"GTK2", "Adwaita"}, {"KDE", "Breeze"}}),
            "Adwaita-dark [GTK3/GTK4], Adwaita [GTK2], Breeze [KDE]");
  EXPECT_EQ(taggedValues({}), "");
}

TEST(ParseAppearance, Precedence) {
  const char* gtk3 =
      "[Settings]\ngtk-theme-name=Adwaita-dark\ngtk-icon-theme-name=Papirus\ngtk-font-name=Cantarell 11\n"
      "gtk-cursor-theme-name=Bibata\n";
  const char* gtk2 = "gtk-theme-name=\"Adwaita\"\ngtk-icon-theme-name=\"Adwaita\"\n";
  const char* kde = "[General]\nwidgetStyle=Breeze\nfont=Noto Sans,10,-1,5,50,0,0,0,0,0\n[Icons]\nTheme=breeze-dark\n";
  const char* mouse = "[Mouse]\ncursorTheme=breeze_cursors\n";
  const char* xcursor = "[Icon Theme]\nInherits=DMZ-White\n";
  Appearance gtkFirst = parseAppearance(gtk3, "", gtk2, kde, mouse, xcursor, false);
  EXPECT_EQ(taggedValues(gtkFirst.theme), "Adwaita-dark [GTK3], Adwaita [GTK2], Breeze [KDE]");
  EXPECT_EQ(firstValue(gtkFirst.icons), "Papirus");
  EXPECT_EQ(firstValue(gtkFirst.font), "Cantarell 11");
  EXPECT_EQ(firstValue(gtkFirst.cursor), "Bibata");
  Appearance kdeFirst = parseAppearance(gtk3, "", gtk2, kde, mouse, xcursor, true);
  EXPECT_EQ(taggedValues(kdeFirst.theme), "Breeze [KDE], Adwaita-dark [GTK3], Adwaita [GTK2]");
  EXPECT_EQ(firstValue(kdeFirst.icons), "breeze-dark");
  EXPECT_EQ(firstValue(kdeFirst.font), "Noto Sans 10");
  EXPECT_EQ(firstValue(kdeFirst.cursor), "breeze_cursors");
  Appearance onlyX = parseAppearance("", "", "", "", "", xcursor, false);
  EXPECT_EQ(firstValue(onlyX.cursor), "DMZ-White");
  EXPECT_EQ(taggedValues(onlyX.theme), "");
}

}  // namespace
}  // namespace facts
