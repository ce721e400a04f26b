/*
 * Checks how a logo is split into rows and measured, and that pictureArea's blank text gives the
 * expected rows and width when treated as a logo.
 */
#include "utils/printing/logo.h"

#include <gtest/gtest.h>

namespace utils::printing {
namespace {

TEST(SplitLogo, EveryLineFeedSplitsAndNothingElse) {
  EXPECT_EQ(splitLogo(""), std::vector<std::string>{""});
  EXPECT_EQ(splitLogo("a\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(splitLogo("a\r\nb"), (std::vector<std::string>{"a\r", "b"}));
}

TEST(MeasureLogo, TwoMoreThanTheWidestRowInCodePoints) {
  EXPECT_EQ(measureLogo(splitLogo("")), 2);
  EXPECT_EQ(measureLogo(splitLogo("abc\n\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F")), 6);  // 4 code points, 8 bytes
  // One code point of four bytes: 1 + 2 = 3, however many columns the character takes on screen.
  EXPECT_EQ(measureLogo(splitLogo("\xF0\x9F\x94\xA5")), 3);
}

TEST(PictureArea, ColumnsAndOneBlanksThenRowsLineFeeds) {
  struct Case {
    args::PictureSize size;
    size_t blanks, rows;
  };
  // The default size gives 13 and 13, that is 12 columns and 12 rows. For {30, 8}, eight line
  // feeds split into nine rows.
  for (const Case& c : {Case{{}, 13, 13}, Case{{1, 1}, 2, 2}, Case{{100, 50}, 101, 51}, Case{{30, 8}, 31, 9}}) {
    std::vector<std::string> rows = splitLogo(pictureArea(c.size));
    ASSERT_EQ(rows.size(), c.rows) << c.size.columns;
    EXPECT_EQ(rows[0], std::string(c.blanks, ' '));
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i], "");
    EXPECT_EQ(measureLogo(rows), static_cast<int64_t>(c.blanks + 2));
  }
}

}  // namespace
}  // namespace utils::printing
