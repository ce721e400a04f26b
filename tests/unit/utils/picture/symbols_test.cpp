/*
 * Checks how pictures are drawn as coloured text: first which form of colour suits a terminal,
 * then the rows themselves. A small picture with four differently coloured quarters is drawn at
 * several cell shapes and colour forms. The rows are then searched for escape sequences and
 * counted in code points, not compared byte by byte, so the choice of symbols stays free.
 */
#include "utils/picture/symbols.h"

#include <gtest/gtest.h>

#include <regex>

#include "sys/utf8.h"

namespace utils::picture {
namespace {

TEST(SymbolColours, TheFormEachTerminalShows) {
  struct Case {
    const char* name;
    ColourEnvironment env;
    SymbolColours colours;
  };
  // Where hints disagree, the order matters: the Linux console and GNU screen keep their own forms
  // although COLORTERM says truecolor. An XTVERSION answer alone is not enough either, since tmux
  // gives one and still gets 256 colours.
  const Case cases[] = {
      {"the Linux console", {"linux", "truecolor", "", false, false}, SymbolColours::linuxConsole},
      {"COLORTERM=truecolor", {"xterm-256color", "truecolor", "", false, false}, SymbolColours::direct},
      {"COLORTERM=24bit", {"xterm-256color", "24bit", "", false, false}, SymbolColours::direct},
      {"nothing said", {"xterm-256color", "", "", false, false}, SymbolColours::indexed256},
      {"rxvt-unicode", {"rxvt-unicode-256color", "", "", false, false}, SymbolColours::indexed256},
      {"xterm by XTVERSION", {"xterm", "", "XTerm(379)", false, false}, SymbolColours::direct},
      {"kitty by XTVERSION", {"xterm-kitty", "", "kitty(0.26.5)", false, false}, SymbolColours::direct},
      {"tmux answering for itself", {"tmux-256color", "", "tmux 3.3a", false, false}, SymbolColours::indexed256},
      {"xterm, VTE, kitty or Konsole by the environment",
       {"xterm-256color", "", "", true, false},
       SymbolColours::direct},
      {"st", {"st-256color", "", "", false, false}, SymbolColours::direct},
      {"alacritty", {"alacritty", "", "", false, false}, SymbolColours::direct},
      {"a direct TERM", {"xterm-direct", "", "", false, false}, SymbolColours::direct},
      {"GNU screen in a truecolor terminal",
       {"screen.xterm-256color", "truecolor", "", false, true},
       SymbolColours::indexed256},
  };
  for (const Case& c : cases) EXPECT_EQ(symbolColours(c.env), c.colours) << c.name;
}

// A picture of four coloured quarters, 40 x 40 pixels.
images::Pixels quarters() {
  images::Pixels p{40, 40, std::vector<unsigned char>(40 * 40 * 4)};
  for (uint32_t y = 0; y < 40; ++y)
    for (uint32_t x = 0; x < 40; ++x) {
      // Four bytes per pixel, row after row: x = 20, y = 0 starts at byte 80, the first pixel of
      // the right half.
      unsigned char* o = &p.rgba[(y * 40 + x) * 4];
      // Red marks the left half and green the top half, so top left is 255,255,128 and bottom
      // right 0,0,128. Blue and alpha are the same everywhere.
      o[0] = x < 20 ? 255 : 0;
      o[1] = y < 20 ? 255 : 0;
      o[2] = 128;
      o[3] = 255;
    }
  return p;
}

TEST(SymbolRows, InProportionInTheColoursAsked) {
  // Square cells: a square picture fills 12 x 12; cells twice as tall as wide: 12 x 6.
  EXPECT_EQ(symbolRows(quarters(), 12, 12, 10, 10, SymbolColours::direct).size(), 12U);
  // 12 columns of 9 pixels are 108 pixels wide; a square picture is then 108 high, which is 6 rows
  // of 18.
  const std::vector<std::string> rows = symbolRows(quarters(), 12, 12, 9, 18, SymbolColours::direct);
  ASSERT_EQ(rows.size(), 6U);
  // Matches the colour sequences, which take no column. With them removed, the code points left
  // are the columns of the row.
  const std::regex sgr("\x1b\\[[0-9;]*m");
  for (const std::string& row : rows) {
    // Each row resets the colours at both ends, so none leak in from before or out into the text
    // after it.
    EXPECT_TRUE(row.starts_with("\x1b[0m") && row.ends_with("\x1b[0m")) << row;
    EXPECT_EQ(sys::codePointCount(std::regex_replace(row, sgr, "")), 12U) << row;
  }
  // The quarters' colours, as foreground or background.
  EXPECT_NE(rows[0].find("8;2;255;255;128"), std::string::npos) << rows[0];
  // "8;2;" is the common tail of 38;2; (foreground) and 48;2; (background), so either use of the
  // colour is found. The last row must show the bottom right quarter.
  EXPECT_NE(rows[5].find("8;2;0;0;128"), std::string::npos) << rows[5];
  const std::string indexed = symbolRows(quarters(), 12, 12, 9, 18, SymbolColours::indexed256)[0];
  EXPECT_NE(indexed.find("38;5;"), std::string::npos) << indexed;
  EXPECT_EQ(indexed.find("38;2;"), std::string::npos) << indexed;
  for (const std::string& row : symbolRows(quarters(), 12, 12, 9, 18, SymbolColours::linuxConsole)) {
    EXPECT_EQ(row.find("38;"), std::string::npos) << row;
    // The parameter must be 30 to 37 or 40 to 47, alone or after others in the same sequence, as
    // in "0;34m".
    EXPECT_TRUE(std::regex_search(row, std::regex("\x1b\\[([0-9;]*;)?[34][0-7][;m]"))) << "one of the 16: " << row;
  }
}

TEST(SymbolRows, NothingToDraw) {
  // A picture without pixels and a width of zero columns both give no rows at all, not blank ones.
  EXPECT_TRUE(symbolRows({}, 12, 12, 9, 18, SymbolColours::direct).empty());
  EXPECT_TRUE(symbolRows(quarters(), 0, 12, 9, 18, SymbolColours::direct).empty());
}

}  // namespace
}  // namespace utils::picture
