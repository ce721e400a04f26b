/*
 * Checks which picture protocol is chosen from what a terminal answered and what its environment
 * says, and that the option words match the protocol table. Raw answer bytes go through
 * terminal::parseAnswers first, so the choice is tested together with the parser. Graphics
 * protocols come in a fixed order of preference, and text symbols are what remains when nothing
 * better is known.
 */
#include "utils/picture/protocols.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace utils::picture {
namespace {

TEST(ChooseProtocol, KittyThenSixelThenInlineImagesThenSymbols) {
  struct Case {
    const char* name;
    // The bytes as the terminal would send them. Every case ends with a DA1 answer, ESC [ ? ... c,
    // whose attribute 4 announces sixel: "63;1;2;4;6" chooses it, "64;1;2;6;9" does not.
    std::string answers;
    Environment env;
    // False means the variables may describe another terminal, as inside tmux. Answers still count
    // then: WezTerm and iTerm2 are recognised by XTVERSION with this off.
    bool trustEnvironment;
    std::string_view want;  ///< the protocol's word
  };
  const Case cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", {}, true, "kitty"},
      {"Konsole draws all three: kitty first",
       "\x1b_Gi=31;OK\x1b\\\x1bP>|Konsole 22.12.3\x1b\\\x1b[?62;1;4c",
       {},
       true,
       "kitty"},
      {"xterm -ti vt340", "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6c", {}, true, "sixel"},
      {"mlterm draws sixel and inline images: sixel first", "\x1b[?63;1;2;3;4c", {{}, {}, "3.9.0", {}}, true, "sixel"},
      {"WezTerm by XTVERSION", "\x1bP>|WezTerm 20230712\x1b\\\x1b[?65;1c", {}, false, "iterm2"},
      {"iTerm2 by XTVERSION", "\x1bP>|iTerm2 3.5.0\x1b\\\x1b[?62c", {}, false, "iterm2"},
      {"VS Code by TERM_PROGRAM", "\x1b[?1;2c", {"vscode", {}, {}, {}}, true, "iterm2"},
      {"iTerm2 over ssh by LC_TERMINAL", "\x1b[?62c", {{}, "iTerm2", {}, {}}, true, "iterm2"},
      {"the environment inside tmux is not the terminal's",
       "\x1b[?62c",
       {"vscode", "iTerm2", "3.9", "22.12"},
       false,
       "symbols"},
      {"plain xterm", "\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9c", {}, true, "symbols"},
      {"VTE", "\x1b[?65;1;9c", {"gnome-terminal", {}, {}, {}}, true, "symbols"},
      {"GNU screen answering for itself", "\x1b[?1;2c", {}, true, "symbols"},
  };
  for (const Case& c : cases) {
    const terminal::Answers answers = terminal::parseAnswers(c.answers);
    // The last field tells whether DA1 arrived, which marks the answers as complete.
    const Protocol* got = chooseProtocol(Seen{answers, c.env, c.trustEnvironment, answers.attributesSeen});
    EXPECT_EQ(got ? got->word : "", c.want) << c.name;
  }
}

TEST(ChooseProtocol, AnswersCutShortByTheTimeLimitChooseSymbols) {
  // The kitty answer came, DA1 did not: the terminal may still be answering, so no graphics, only text.
  const terminal::Answers answers = terminal::parseAnswers("\x1b_Gi=31;OK\x1b\\\x1bP>|Konsole 22.12.3\x1b\\");
  const Environment env{"vscode", {}, {}, "22.12"};
  // The last argument is false for the missing DA1. The same kitty answer followed by DA1 chooses
  // kitty in the test above; here neither it nor the trusted environment may.
  const Protocol* got = chooseProtocol(Seen{answers, env, true, false});
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->word, "symbols");
}

TEST(PictureOption, EveryWordOfTheTableAndNoOther) {
  std::set<std::string_view> words;
  for (std::string_view word : pictureWords()) {
    // insert reports false for a word already in the set, so a duplicate in the table shows up
    // here.
    EXPECT_TRUE(words.insert(word).second) << word << " twice";
    const std::optional<PictureOption> option = pictureOption(word);
    ASSERT_TRUE(option) << word;
    // Only a named option is followed to its protocol; the words for automatic and none lead to no
    // such check.
    if (option->mode == PictureOption::Mode::named) {
      EXPECT_EQ(option->protocol->word, word);
    }
  }
  // One word for each protocol, plus "auto" and "none".
  EXPECT_EQ(words.size(), protocols().size() + 2);
  EXPECT_EQ(pictureOption("auto")->mode, PictureOption::Mode::automatic);
  EXPECT_EQ(pictureOption("none")->mode, PictureOption::Mode::none);
  for (std::string_view other : {"", "Kitty", "kitty ", "png"}) EXPECT_FALSE(pictureOption(other)) << other;
  EXPECT_TRUE(pipeProtocol().forPipes);
}

}  // namespace
}  // namespace utils::picture
