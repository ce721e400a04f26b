#include "utils/terminal/answers.h"

#include <gtest/gtest.h>

namespace utils::terminal {
namespace {

TEST(Queries, KittyThenVersionThenCellSizeWithDeviceAttributesLast) {
  EXPECT_EQ(queries(), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[>q\x1b[16t\x1b[c");
}

// What real terminals sent back to queries() (see the terminal table of docs/picture-mode.md), and damaged answers.
TEST(ParseAnswers, RealTerminalsAndDamagedAnswers) {
  struct Case {
    const char* name;
    std::string bytes;
    bool kitty;
    std::string version;
    unsigned cellWidth, cellHeight;
    bool done;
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
    EXPECT_EQ(a.kittyGraphics, c.kitty) << c.name;
    EXPECT_EQ(a.version, c.version) << c.name;
    EXPECT_EQ(a.cellWidth, c.cellWidth) << c.name;
    EXPECT_EQ(a.cellHeight, c.cellHeight) << c.name;
    EXPECT_EQ(a.attributesSeen, c.done) << c.name;
    EXPECT_EQ(a.sixel(), c.sixel) << c.name;
  }
}

TEST(TmuxPassthrough, DoublesEveryEscapeInside) {
  EXPECT_EQ(tmuxPassthrough("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
  EXPECT_EQ(tmuxPassthrough("\x1b_Gm=0;QQ==\x1b\\"), "\x1bPtmux;\x1b\x1b_Gm=0;QQ==\x1b\x1b\\\x1b\\");
  EXPECT_EQ(tmuxPassthrough(""), "\x1bPtmux;\x1b\\");
}

}  // namespace
}  // namespace utils::terminal
