#include "utils/printing/colors.h"

#include <gtest/gtest.h>

#include <string>

namespace utils::printing {
namespace {

TEST(Rgb, DirectColourInColonForm) {
  EXPECT_EQ(rgb(255, 0, 0), "\x1b[38:2::255:0:0m");
  EXPECT_EQ(rgb(300, -5, 7), "\x1b[38:2::300:-5:7m");  // no range test
}

struct LineCase {
  const char* line;
  bool defines;
  const char* name;
  const char* escape;
};

TEST(ParseColorLine, FieldsSplitAtEverySingleBlank) {
  const LineCase cases[] = {
      {"red 255 0 0", true, "red", "\x1b[38:2::255:0:0m"},
      {"orange 255 165 0 bright", true, "orange", "\x1b[38:2::255:165:0m"},
      {"red 255 0 0\r", true, "red", "\x1b[38:2::255:0:0m"},  // "0\r" is not a number
      {"blue 0 0 255\r", true, "blue", "\x1b[38:2::0:0:0m"},
      {" red 1 2 3", true, "", "\x1b[38:2::0:1:2m"},  // empty name; "red" becomes field 2
      {"x +7 -3 abc", true, "x", "\x1b[38:2::7:-3:0m"},
      {"x 99999999999999999999 1 2", true, "x", "\x1b[38:2::0:1:2m"},  // out of range gives 0
      {"x  1 2", true, "x", "\x1b[38:2::0:1:2m"},                      // two blanks: empty field 2
      {"red 255 0", false, "", ""},
      {"", false, "", ""},
      {"red", false, "", ""},
  };
  for (const LineCase& c : cases) {
    auto e = parseColorLine(c.line);
    ASSERT_EQ(e.has_value(), c.defines) << "line \"" << c.line << "\"";
    if (!e) continue;
    EXPECT_EQ(e->name, c.name) << "line \"" << c.line << "\"";
    EXPECT_EQ(e->escape, c.escape) << "line \"" << c.line << "\"";
  }
}

TEST(ColorTable, LaterLinesWinAndShortLinesAreSkipped) {
  const ColorTable t("red 255 0 0\ngreen 0 255 0\nred 0 0 255\n\nbad 1\ngreen 1 2\n");
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(t.find("red"), rgb(0, 0, 255));
  EXPECT_EQ(t.find("green"), rgb(0, 255, 0));  // "green 1 2" defines nothing
  for (const char* absent : {"bad", "", "re", "red ", "red 0", "blue"})
    EXPECT_EQ(t.find(absent), std::nullopt) << absent;
}

TEST(ColorTable, LooksUpExactlyWhatTheLineSays) {
  const ColorTable t("x +7 -3 abc extra\n\xc3\xa9t\xc3\xa9 1 2 3\r\nlast 4 5 6");
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.find("x"), rgb(7, -3, 0));
  EXPECT_EQ(t.find("\xc3\xa9t\xc3\xa9"), rgb(1, 2, 0));  // "3\r" is not a number
  EXPECT_EQ(t.find("last"), rgb(4, 5, 6));               // no line feed at the end
  EXPECT_EQ(ColorTable().find("x"), std::nullopt);
  EXPECT_EQ(ColorTable("").size(), 0u);
  EXPECT_EQ(ColorTable(" 1 2 3").find(""), rgb(1, 2, 3));  // an empty name is a name
}

TEST(ColorTable, EveryNameOfALargeTableTakesItsLastLine) {
  // Enough names to fill most slots, each defined three times far apart, with lines that define nothing between.
  auto name = [](int i) { return std::string("c").append(std::to_string(i)); };
  std::string text;
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 20000; ++i)
      text.append(name(i))
          .append(" ")
          .append(std::to_string(round))
          .append(" ")
          .append(std::to_string(i % 256))
          .append(" 9\n")
          .append(i % 7 == 0 ? name(i) + " 1 1\n" : "");
  const ColorTable t(std::move(text));
  ASSERT_EQ(t.size(), 20000u);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(t.find(name(i)), rgb(2, i % 256, 9)) << name(i);
  for (int i = 20000; i < 21000; ++i) ASSERT_EQ(t.find(name(i)), std::nullopt) << name(i);
}

TEST(ColorTable, DefaultFileDefinesFiveColours) {
  const ColorTable t{std::string(kDefaultColors)};
  EXPECT_EQ(t.size(), 5u);
  EXPECT_EQ(t.find("white"), rgb(255, 255, 255));
  // The default layout names magenta, so the first display must find it.
  EXPECT_EQ(t.find("magenta"), rgb(255, 0, 255));
  EXPECT_TRUE(kDefaultColors.ends_with('\n'));
}

// A line added with echo >> defines its colour and leaves the last default one whole.
TEST(ColorTable, DefaultFileTakesAnAppendedLine) {
  const ColorTable t(std::string(kDefaultColors) + "orange 255 165 0\n");
  EXPECT_EQ(t.size(), 6u);
  EXPECT_EQ(t.find("magenta"), rgb(255, 0, 255));
  EXPECT_EQ(t.find("orange"), rgb(255, 165, 0));
}

}  // namespace
}  // namespace utils::printing
