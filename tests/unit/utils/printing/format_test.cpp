/*
 * Pins how parseFormatWith turns tokens separated by '|' into escape sequences and a no-uwu flag,
 * and which tokens it reports through its last argument. While colour is on, the ColorTable is
 * consulted before the built-in tokens. With colour off the table has no effect and no token is
 * reported.
 */
#include "utils/printing/format.h"

#include <gtest/gtest.h>

#include "utils/printing/colors.h"

namespace utils::printing {
namespace {

using Tokens = std::vector<std::string_view>;

ColorTable table() { return ColorTable("red 255 0 0\nblue 0 0 255\n"); }

struct Case {
  const char* format;
  bool hascolor;
  const char* colorFormat;
  bool noUwu;
  // Expected reports, in format order. Known tokens around an unknown one still take effect:
  // red||x|nouwu gives the colour, the flag and two reports, the empty token and x.
  Tokens unknown;
};

TEST(ParseFormat, TokensInOrder) {
  const std::string red = "\x1b[38:2::255:0:0m";
  const Case cases[] = {
      {"red|bold", true, "\x1b[38:2::255:0:0m\x1b[1m", false, {}},
      {"bold|red", true, "\x1b[1m\x1b[38:2::255:0:0m", false, {}},
      {"", true, "", false, {""}},  // one empty token
      {"", false, "", false, {}},
      {"green", true, "", false, {"green"}},
      {"green", false, "", false, {}},
      {"*", true, "", false, {}},
      {"nouwu", true, "", true, {}},
      {"bold|italic", false, "\x1b[1m\x1b[3m", false, {}},
      {"red|bold", false, "\x1b[1m", false, {}},  // colour off: names select nothing
      {"Red", true, "", false, {"Red"}},          // exact, case included
      {" red", true, "", false, {" red"}},        // not trimmed
      {"red||x|nouwu", true, "\x1b[38:2::255:0:0m", true, {"", "x"}},
      {"italic|blue|*", true, "\x1b[3m\x1b[38:2::0:0:255m", false, {}},
  };
  const ColorTable t = table();
  for (const Case& c : cases) {
    // New for each case, so that no token reported by one case can show up in the next.
    Tokens unknown;
    Format f = parseFormatWith(c.format, t, c.hascolor, unknown);
    EXPECT_EQ(f.colorFormat, c.colorFormat) << "format \"" << c.format << "\" colour " << c.hascolor;
    EXPECT_EQ(f.noUwuOverride, c.noUwu) << "format \"" << c.format << "\"";
    EXPECT_EQ(unknown, c.unknown) << "format \"" << c.format << "\" colour " << c.hascolor;
  }
}

TEST(ParseFormat, ColourTableShadowsBuiltInTokensOnlyWhileColourIsOn) {
  // The red components 1, 2 and 3 differ, so the result shows which token gave which colour and in
  // what order.
  const ColorTable t("bold 1 0 0\nnouwu 2 0 0\n* 3 0 0\n");
  Tokens unknown;
  Format on = parseFormatWith("bold|nouwu|*", t, true, unknown);
  EXPECT_EQ(on.colorFormat, rgb(1, 0, 0) + rgb(2, 0, 0) + rgb(3, 0, 0));
  EXPECT_FALSE(on.noUwuOverride);
  Format off = parseFormatWith("bold|nouwu|*", t, false, unknown);
  EXPECT_EQ(off.colorFormat, "\x1b[1m");
  EXPECT_TRUE(off.noUwuOverride);
  EXPECT_TRUE(unknown.empty());
}

}  // namespace
}  // namespace utils::printing
