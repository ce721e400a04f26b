/*
 * Checks how the font of a terminal emulator is worked out from its configuration text and its
 * command line. Each reader yields a family and a size, and fontText turns that pair into the
 * shown text, so most tests compare the final string. Where an argument reader also meets a config
 * file option, it hands the file name back through an output parameter.
 */
#include "facts/terminal_font.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

using namespace std::string_literals;

// A size alone is not a font: without a family the text is empty. A zero fraction is dropped, so
// 11.0 becomes 11 while 10.5 stays.
TEST(FontText, FamilyThenSize) {
  EXPECT_EQ(fontText({"DejaVu Sans Mono", "11.0"}), "DejaVu Sans Mono 11");
  EXPECT_EQ(fontText({"Hack", "10.5"}), "Hack 10.5");
  EXPECT_EQ(fontText({"fixed", std::nullopt}), "fixed");
  EXPECT_EQ(fontText({std::nullopt, "11"}), "");
  EXPECT_EQ(fontText({"", "11"}), "");
}

// A NUL ends an argument rather than separating two, so the last one adds no empty entry, but an
// empty argument in the middle is kept and later positions do not shift.
TEST(CommandArguments, NulSeparated) {
  EXPECT_EQ(commandArguments("kitty\0-o\0font_size=12\0"s), (std::vector<std::string>{"kitty", "-o", "font_size=12"}));
  EXPECT_EQ(commandArguments("xterm\0\0-e\0"s), (std::vector<std::string>{"xterm", "", "-e"}));
  EXPECT_TRUE(commandArguments("").empty());
}

TEST(Kitty, ConfigAndCommandLine) {
  // The later font_family line without a value must not clear the family already read, and
  // bold_font must not replace it.
  FontSetting f = kittyConfig(
      "# font_family Comment Mono\nfont_family      DejaVu Sans Mono\n  font_size 13.0\nfont_family\nbold_font auto\n");
  EXPECT_EQ(fontText(f), "DejaVu Sans Mono 13");
  std::vector<std::string> files;
  // The first plain word, sh, starts the command to run in the terminal, so the font_size=99 after
  // it belongs to that command and 12 stands.
  f = kittyArguments({"kitty", "-o", "font_size=12", "--override=font_family = Hack", "-c", "a.conf", "--config=NONE",
                      "sh", "-o", "font_size=99"},
                     files);
  EXPECT_EQ(fontText(f), "Hack 12");
  EXPECT_EQ(files, (std::vector<std::string>{"a.conf", "NONE"}));
}

// Results follow the order of the names asked for. Menu resources such as XTerm*SimpleMenu*font
// are not the terminal's font, and lines of other programs are skipped, while *font fits any
// program.
TEST(XResources, TheProgramsOwnAndLooseOnes) {
  const std::string text =
      "! a comment\n"
      "XTerm*faceName: Liberation Mono\n"
      "xterm.vt100.faceSize:\t9\n"
      "XTerm*SimpleMenu*font: -misc-fixed-*\n"
      "*fontMenu*font1: nil2\n"
      "URxvt.font: xft:Hack:size=10\n"
      "*font: 7x14\n"
      "Emacs*faceName: Other\n";
  std::vector<std::optional<std::string>> v = xResources(text, "xterm", "XTerm", {"faceName", "faceSize", "font"});
  EXPECT_EQ(v[0], "Liberation Mono");
  EXPECT_EQ(v[1], "9");
  EXPECT_EQ(v[2], "7x14");
  v = xResources(text, "urxvt", "URxvt", {"font"});
  EXPECT_EQ(v[0], "7x14");  // the later line wins
  EXPECT_EQ(xResources("URxvt.font: xft:Hack:size=10\n", "urxvt", "URxvt", {"font"})[0], "xft:Hack:size=10");
}

// The resources are faceName, faceSize and font, in that order. A face name beats a plain font and
// gets size 8 if none is set; -fs 14 replaces the resource's 9, and a size inside the -fa pattern
// counts too.
TEST(Xterm, ResourcesThenCommandLine) {
  struct Case {
    std::vector<std::optional<std::string>> resources;
    std::vector<std::string> args;
    const char* font;
  } cases[] = {
      {{std::nullopt, std::nullopt, std::nullopt}, {"xterm"}, "fixed"},
      {{"Liberation Mono", "9", std::nullopt}, {"xterm"}, "Liberation Mono 9"},
      {{"Liberation Mono", std::nullopt, std::nullopt}, {"xterm"}, "Liberation Mono 8"},
      {{"Liberation Mono", "9", std::nullopt}, {"xterm", "-fs", "14"}, "Liberation Mono 14"},
      {{std::nullopt, std::nullopt, "7x14"}, {"xterm", "-fa", "DejaVu Sans Mono:size=12"}, "DejaVu Sans Mono 12"},
      {{std::nullopt, std::nullopt, std::nullopt}, {"xterm", "-fn", "9x15"}, "9x15"},
      // What follows -e is the program's own.
      {{std::nullopt, std::nullopt, std::nullopt}, {"xterm", "-e", "prog", "-fa", "Hack"}, "fixed"},
  };
  for (const Case& c : cases) EXPECT_EQ(fontText(xtermFont(c.resources, c.args)), c.font) << c.font;
}

// Only the first family of a comma list is used, and an xft: prefix is dropped. A dash starts a
// size only before a number, so Hack-10 splits while Source\-Code-Pro stays whole.
TEST(FontconfigPattern, FamilyAndSize) {
  struct Case {
    const char* pattern;
    const char* font;
  } cases[] = {
      {"DejaVu Sans Mono:size=11", "DejaVu Sans Mono 11"},
      {"xft:DejaVu Sans Mono:size=10:antialias=true", "DejaVu Sans Mono 10"},
      {"Hack-10", "Hack 10"},
      {"Fira Code:style=Retina:size=9.5, Noto Color Emoji", "Fira Code 9.5"},
      {"monospace", "monospace"},
      {"Source\\-Code-Pro", "Source\\-Code-Pro"},
      {":size=11", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fontText(fontconfigPattern(c.pattern)), c.font) << c.pattern;
}

TEST(Foot, IniAndCommandLine) {
  // The font key under [colors] comes last but must not win, since only the one for [main] is the
  // terminal's font.
  EXPECT_EQ(fontText(footConfig("font=Other:size=5\n[main]\nfont=DejaVu Sans Mono:size=11\n[colors]\nfont=x\n")),
            "DejaVu Sans Mono 11");
  EXPECT_EQ(fontText(footConfig("# font=Hack:size=3\n[main]\n")), "");
  std::optional<std::string> file;
  EXPECT_EQ(fontText(footArguments({"foot", "-c", "/x.ini", "--font=Hack:size=12"}, file)), "Hack 12");
  EXPECT_EQ(file, "/x.ini");
}

TEST(PangoFont, SizeAtTheEnd) {
  EXPECT_EQ(fontText(pangoFont("DejaVu Sans Mono 11")), "DejaVu Sans Mono 11");
  EXPECT_EQ(fontText(pangoFont("Monospace")), "Monospace");
  EXPECT_EQ(fontText(pangoFont(" Noto Mono Bold 10.5 ")), "Noto Mono Bold 10.5");
}

// Only the normal face and the size directly under font count, so the bold family does not replace
// the normal one. YAML that does not parse gives an empty font rather than an error.
TEST(Alacritty, FontOfItsYaml) {
  EXPECT_EQ(fontText(alacrittyConfig("window:\n  opacity: 1.0\nfont:\n  normal:\n    family: DejaVu Sans Mono\n"
                                     "    style: Regular\n  bold:\n    family: Other\n  size: 11.0\n")),
            "DejaVu Sans Mono 11");
  // Lists and flow mappings, and a family elsewhere, are not the font.
  EXPECT_EQ(fontText(alacrittyConfig("key_bindings:\n  - { key: V, mods: Control, action: Paste }\n"
                                     "font: {size: 9, normal: {family: Hack}}\nfamily: x\n")),
            "Hack 9");
  EXPECT_EQ(fontText(alacrittyConfig("font:\n  normal:\n    family: [a\n")), "");
  EXPECT_EQ(fontText(alacrittyConfig("")), "");
}

}  // namespace
}  // namespace facts
