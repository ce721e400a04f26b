/*
 * Feeds recorded terminal replies through terminal::parseAnswers and checks which picture protocol
 * chooseProtocol picks from them and the environment. The replies outrank the variables, and where
 * several protocols are possible the order in the test's name decides.
 */
#include "utils/picture/choice.h"

#include <gtest/gtest.h>

namespace utils::picture {
namespace {

TEST(ChooseProtocol, KittyThenSixelThenInlineImagesThenNone) {
  struct Case {
    const char* name;
    std::string answers;
    Environment env;
    // When false, the variables must count for nothing, as the tmux case shows: all four are set
    // and the result is still none.
    bool trustEnvironment;
    Protocol want;
  };
  // Sixel support is the parameter 4 in the reply ending in "c", taken as a whole number:
  // "?63;1;2;4;6c" has it, while "?64;1;2;6;9c" does not, although 64 contains the digit.
  const Case cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", {}, true, Protocol::kitty},
      {"Konsole draws all three: kitty first",
       "\x1b_Gi=31;OK\x1b\\\x1bP>|Konsole 22.12.3\x1b\\\x1b[?62;1;4c",
       {},
       true,
       Protocol::kitty},
      {"xterm -ti vt340", "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6c", {}, true, Protocol::sixel},
      {"mlterm draws sixel and inline images: sixel first",
       "\x1b[?63;1;2;3;4c",
       {{}, {}, "3.9.0", {}},
       true,
       Protocol::sixel},
      {"WezTerm by XTVERSION", "\x1bP>|WezTerm 20230712\x1b\\\x1b[?65;1c", {}, false, Protocol::iterm2},
      {"iTerm2 by XTVERSION", "\x1bP>|iTerm2 3.5.0\x1b\\\x1b[?62c", {}, false, Protocol::iterm2},
      {"VS Code by TERM_PROGRAM", "\x1b[?1;2c", {"vscode", {}, {}, {}}, true, Protocol::iterm2},
      {"iTerm2 over ssh by LC_TERMINAL", "\x1b[?62c", {{}, "iTerm2", {}, {}}, true, Protocol::iterm2},
      {"the environment inside tmux is not the terminal's",
       "\x1b[?62c",
       {"vscode", "iTerm2", "3.9", "22.12"},
       false,
       Protocol::none},
      {"plain xterm", "\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9c", {}, true, Protocol::none},
      {"VTE", "\x1b[?65;1;9c", {"gnome-terminal", {}, {}, {}}, true, Protocol::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseProtocol(terminal::parseAnswers(c.answers), c.env, c.trustEnvironment), c.want) << c.name;
  }
}

}  // namespace
}  // namespace utils::picture
