/*
 * Checks that tmuxPassthrough wraps a sequence in a tmux DCS string, with the closing ESC
 * backslash itself left undoubled.
 */
#include "utils/terminal/passthrough.h"

#include <gtest/gtest.h>

namespace utils::terminal {
namespace {

TEST(TmuxPassthrough, DoublesEveryEscapeInside) {
  EXPECT_EQ(tmuxPassthrough("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
  EXPECT_EQ(tmuxPassthrough("\x1b_Gm=0;QQ==\x1b\\"), "\x1bPtmux;\x1b\x1b_Gm=0;QQ==\x1b\x1b\\\x1b\\");
  EXPECT_EQ(tmuxPassthrough(""), "\x1bPtmux;\x1b\\");
}

}  // namespace
}  // namespace utils::terminal
