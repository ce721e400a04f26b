/*
 * Follows the exchange with a terminal: queries builds the request, parseAnswers reads whatever
 * bytes come back, and eraseQueryText uses the two reported cursor positions to remove query text
 * that the terminal printed instead of obeying. The device attributes are asked for last, so their
 * reply marks the end of the answers. Input may be cut short anywhere or mixed with typed keys,
 * and what arrived whole still counts.
 */
#include "utils/terminal/answers.h"

#include <gtest/gtest.h>

namespace utils::terminal {
namespace {

TEST(Queries, KittyThenVersionThenCellSizeWithDeviceAttributesLast) {
  EXPECT_EQ(queries(QuerySet::kitty), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[>q\x1b[16t\x1b[c");
  // The cursor position is asked for on both sides of the kitty query, so a difference between the
  // two reports shows that its text was printed.
  EXPECT_EQ(queries(QuerySet::kittyWithPositions),
            "\x1b[6n\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[6n\x1b[>q\x1b[16t\x1b[c");
  EXPECT_EQ(queries(QuerySet::withoutKitty), "\x1b[>q\x1b[16t\x1b[c");
}

// What real terminals sent back to queries() (see the terminal table of docs/picture-mode.md), and damaged answers.
TEST(ParseAnswers, RealTerminalsAndDamagedAnswers) {
  struct Case {
    const char* name;
    std::string bytes;
    bool kitty;
    std::string version;
    // The reply gives height before width: 6;18;9t means 9 wide and 18 high. If either is 0, both
    // stay 0.
    unsigned cellWidth, cellHeight;
    // True once a complete device attributes reply was found; a reply without its final c leaves
    // it false.
    bool done;
    // True if one parameter of the device attributes reply is exactly 4, wherever it stands in the
    // list.
    bool sixel;
  };
  const Case cases[] = {
      {"kitty 0.26", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[6;18;9t\x1b[?62;c", true, "kitty(0.26.5)", 9,
       18, true, false},
      {"xterm -ti vt340", "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c", false, "XTerm(379)", 0, 0, true,
       true},
      {"plain xterm", "\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false, "XTerm(379)", 0, 0, true,
       false},
      {"mlterm", "\x1b[6;19;10t\x1b[?63;1;2;3;4;6;7;15;18;22;29c", false, "", 10, 19, true, true},
      {"tmux", "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", false, "tmux 3.3a", 0, 0, true, false},
      {"a kitty error is not OK", "\x1b_Gi=31;ENOENT:no such file\x1b\\\x1b[?62;c", false, "", 0, 0, true, false},
      {"another image id is not ours", "\x1b_Gi=7;OK\x1b\\\x1b[?62;c", false, "", 0, 0, true, false},
      {"keys typed meanwhile are passed over", "ls -l\r\x1b[A\x1b_Gi=31;OK\x1b\\q\x1b[?62;4c", true, "", 0, 0, true,
       true},
      {"nothing yet", "", false, "", 0, 0, false, false},
      {"DA1 cut short", "\x1bP>|foot(1.13.1)\x1b\\\x1b[?62;4", false, "foot(1.13.1)", 0, 0, false, false},
      {"a string cut short hides what follows", "\x1b_Gi=31;OK\x1b[?62;c", false, "", 0, 0, false, false},
      {"DA2 is not DA1", "\x1b[>41;379;0c", false, "", 0, 0, false, false},
      {"a cell size of 0 counts as none", "\x1b[6;0;9t\x1b[?62c", false, "", 0, 0, true, false},
      {"a lone ESC at the end", "\x1b[?62;4c\x1b", false, "", 0, 0, true, true},
      {"40 is not 4", "\x1b[?62;40;14c", false, "", 0, 0, true, false},
  };
  for (const Case& c : cases) {
    Answers a = parseAnswers(c.bytes);
    // No case here holds a cursor report, so other replies, such as the cell size, must not be
    // taken for one.
    EXPECT_TRUE(a.positions.empty()) << c.name;
    EXPECT_EQ(a.kittyGraphics, c.kitty) << c.name;
    EXPECT_EQ(a.version, c.version) << c.name;
    EXPECT_EQ(a.cellWidth, c.cellWidth) << c.name;
    EXPECT_EQ(a.cellHeight, c.cellHeight) << c.name;
    EXPECT_EQ(a.attributesSeen, c.done) << c.name;
    EXPECT_EQ(a.sixel(), c.sixel) << c.name;
  }
}

TEST(ParseAnswers, CursorPositionsInOrderTheFirstTwoOnly) {
  struct Case {
    const char* name;
    std::string bytes;
    // Row first, then column, both from 1: a report with a 0, or with one or three numbers, is
    // dropped.
    std::vector<Position> positions;
  };
  const Case cases[] = {
      {"xterm: the cursor did not move", "\x1b[5;1R\x1b[5;1R\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4c", {{5, 1}, {5, 1}}},
      {"rxvt-unicode printed the query", "\x1b[1;1R\x1b[1;34R\x1b[?1;2c", {{1, 1}, {1, 34}}},
      {"a third report is not kept", "\x1b[2;3R\x1b[2;4R\x1b[9;9R\x1b[?62c", {{2, 3}, {2, 4}}},
      {"DECXCPR and damaged reports are not positions", "\x1b[?5;1R\x1b[0;4R\x1b[7R\x1b[1;2;3R\x1b[?62c", {}},
      {"a report cut short", "\x1b[4;1R\x1b[4;", {{4, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseAnswers(c.bytes).positions, c.positions) << c.name;
}

TEST(EraseQueryText, BackToWhereTheQueryBeganAndTheRestOfTheLineErased) {
  struct Case {
    const char* name;
    std::vector<Position> positions;
    // Rows are erased from the bottom up, which leaves the cursor where the query began. From {24,
    // 60} to {24, 13} the column shrank on the same row, so the screen scrolled by one: row 24 is
    // erased from column 1, then row 23 from column 60. An upward move or an implausibly long one
    // gives an empty string.
    std::string erase;
  };
  const Case cases[] = {
      {"not moved", {{5, 1}, {5, 1}}, ""},
      {"one report only (the run timed out)", {{5, 1}}, ""},
      {"none", {}, ""},
      {"printed on the line", {{1, 1}, {1, 34}}, "\x1b[1;1H\x1b[K"},
      {"printed mid-line", {{3, 20}, {3, 53}}, "\x1b[3;20H\x1b[K"},
      {"wrapped onto the next line", {{3, 60}, {4, 13}}, "\x1b[4;1H\x1b[K\x1b[3;60H\x1b[K"},
      {"wrapped on the last line, the screen scrolled", {{24, 60}, {24, 13}}, "\x1b[24;1H\x1b[K\x1b[23;60H\x1b[K"},
      {"moved up: not the query's doing", {{5, 1}, {4, 1}}, ""},
      {"moved further down than any text of the query wraps", {{1, 1}, {4000000000, 1}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(eraseQueryText(c.positions), c.erase) << c.name;
}

}  // namespace
}  // namespace utils::terminal
