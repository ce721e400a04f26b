/*
 * Checks the column arithmetic for text on a terminal: ScreenLines counts the screen lines each
 * finished row takes, and widenTabs replaces tabs with blanks. Both go by displayed columns, not
 * bytes, so wide characters count two and combining marks none. ScreenLines is fed in pieces and
 * carries its state from one to the next.
 */
#include "utils/terminal/lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace utils::terminal {
namespace {

// The lines each row takes at 40 columns, as xterm lays them out (the wrap held at the last column).
TEST(ScreenLines, RowsAsATerminalOfFortyColumnsWrapsThem) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    // Counted from 1 and applied to the first row only. From column 20, 21 columns are left of 40,
    // so 22 characters take two lines, while the next row's 21 fit on one.
    unsigned startColumn;
    std::vector<unsigned> rows;
  };
  // Fills the row exactly. The wrap waits for another character, so a line feed here adds no line,
  // while one more letter makes two.
  const std::string forty(40, 'x');
  const Case cases[] = {
      {"short rows", {"ab\ncd\n"}, 1, {1, 1}},
      {"exactly the width stays on one line", {forty + "\n"}, 1, {1}},
      {"one more wraps", {forty + "y\n"}, 1, {2}},
      {"three lines", {forty + forty + "z\n"}, 1, {3}},
      {"colours take no room", {"\x1b[38:2::0:255:0m" + std::string(39, 'x') + "\x1b[0m\n"}, 1, {1}},
      {"OSC and DCS strings take no room", {"\x1b]0;title\a\x1bP>|x\x1b\\" + forty + "\n"}, 1, {1}},
      {"an escape split between writes", {"\x1b[38;5", ";1m" + forty + "\n"}, 1, {1}},
      {"wide characters take two columns", {std::string(37, 'x') + "\xe6\xbc\xa2\xe6\xbc\xa2\n"}, 1, {2}},
      {"a wide character that does not fit goes whole to the next line",
       {std::string(39, 'x') + "\xe6\xbc\xa2" + std::string(38, 'y') + "\n"},
       1,
       {2}},
      {"a character split between writes", {std::string(39, 'x') + "\xe6", "\xbc\xa2\n"}, 1, {2}},
      {"combining marks take none", {std::string(40, 'e') + "\xcc\x81\n"}, 1, {1}},
      {"the first row begins where the cursor was",
       {std::string(22, 'x') + "\n" + std::string(21, 'x') + "\n"},
       20,
       {2, 1}},
      {"a carriage return goes back to the start", {std::string(30, 'x') + "\r" + std::string(30, 'y') + "\n"}, 1, {1}},
      {"tabs stop at the last column", {std::string(35, 'x') + "\t\t\n"}, 1, {1}},
      {"a row not yet ended is not counted", {"ab\ncd"}, 1, {1}},
      {"a byte out of place is one column", {std::string(39, 'x') + "\xff\n"}, 1, {1}},
  };
  for (const Case& c : cases) {
    // One object takes all writes of a case, since an escape or a character begun in one write may
    // end in the next.
    ScreenLines lines(40, c.startColumn);
    for (const std::string& w : c.writes) lines.feed(w);
    EXPECT_EQ(lines.rows(), c.rows) << c.name;
  }
}

TEST(WidenTabs, BlanksToTheNextMultipleOfEightColumnsAsTheScreenShowsThem) {
  struct Case {
    // A tab always adds at least one blank: after seven columns it adds one, after eight a full
    // eight. Two letters of two bytes each fill two columns, so six blanks follow.
    std::string text, widened;
  };
  const Case cases[] = {
      {"", ""},
      {"no tab", "no tab"},
      {"a\tb", "a       b"},
      {"\tx\t", "        x       "},
      {"1234567\t8\t", "1234567 8       "},
      {"12345678\tx", "12345678        x"},
      // Two letters of two bytes each take two columns, two wide characters four, a combining mark none.
      {"\xc3\xa4\xc3\xb6\tx", "\xc3\xa4\xc3\xb6      x"},
      {"\xe6\xbc\xa2\xe5\xad\x97\tx", "\xe6\xbc\xa2\xe5\xad\x97    x"},
      {"e\xcc\x81\tx", "e\xcc\x81       x"},
  };
  for (const Case& c : cases) EXPECT_EQ(widenTabs(c.text), c.widened) << "text \"" << c.text << "\"";
}

}  // namespace
}  // namespace utils::terminal
