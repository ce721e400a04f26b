/*
 * Checks the two small text helpers for files of one line or of blank-separated columns: firstLine
 * gives a trimmed view of the first line, and splitBlankFields fills an array that the caller
 * provides.
 */
#include "facts/fields.h"

#include <gtest/gtest.h>

#include <string_view>

#include "sys/text.h"

namespace facts {
namespace {

TEST(FactsFirstLine, CutsAtTheFirstLineFeedAndTrimsBlanksAndTabs) {
  struct Case {
    std::string_view text, want;
  } cases[] = {
      {"", ""},
      {"Linux", "Linux"},
      {" \tLinux \t\nsecond\n", "Linux"},
      {"\nLinux\n", ""},
      {" \t \n", ""},
      {"a  b\r\n", "a  b\r"},  // only blanks and tabs are trimmed
      {std::string_view("x\0y\n", 4), std::string_view("x\0y", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(firstLine(c.text), c.want) << '"' << c.text << '"';
  EXPECT_EQ(sys::trimBlanks(" \ta\nb\t "), "a\nb");  // trimming alone keeps line feeds inside
}

// The array's size is the limit: the first row has five fields, but only three are stored and
// counted.
TEST(FactsSplitBlankFields, RunsOfBlanksAndTabsSeparate) {
  struct Case {
    const char* text;
    size_t count;
    const char* joined;  // the fields found, each followed by "|"
  } cases[] = {
      {"eth0\t00000000\t0101A8C0\t0003\t0", 3, "eth0|00000000|0101A8C0|"},
      {"  0.52  0.58\t0.59 ", 3, "0.52|0.58|0.59|"},
      {"0.52 0.58", 2, "0.52|0.58|"},
      {" \t ", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    std::string_view fields[3];
    // An ASSERT, because the loop below indexes the three slots by the row's count.
    ASSERT_EQ(splitBlankFields(c.text, fields), c.count) << c.text;
    std::string joined;
    for (size_t i = 0; i < c.count; ++i) joined.append(fields[i]).append("|");
    EXPECT_EQ(joined, c.joined) << c.text;
  }
}

}  // namespace
}  // namespace facts
