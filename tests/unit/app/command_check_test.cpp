/*
 * Checks how the command of a run or runln statement is named and looked up. The first test takes
 * a bare command line and expects the word that would be run; the second hands over a whole layout
 * with a PATH and a home folder, and expects notes in line order for the commands that cannot be
 * found.
 */
#include "app/command_check.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(FirstCommandWord, AfterAssignmentsAndOnlyWhereTheShellNeedNotBeAsked) {
  struct Case {
    const char* command;
    // Empty when no word can be told without the shell: a quote, a variable, a glob, a subshell or
    // a leading redirection. Keywords such as "if" do come back as words, so the lookup has to
    // know them.
    const char* word;
  };
  const Case cases[] = {
      {"git branch --show-current", "git"},
      {"  \tfortune -s", "fortune"},
      {"LC_ALL=C TZ=UTC date +%H", "date"},
      {"~/bin/weather.sh Paris", "~/bin/weather.sh"},
      {"/usr/games/fortune -s", "/usr/games/fortune"},
      {"echo hi; ls", "echo"},
      {"uptime|cut -d, -f1", "uptime"},
      {"if true; then echo y; fi", "if"},
      {"! false", "!"},
      {"{ echo a; }", "{"},
      {"[ -e /x ] && echo y", "["},
      {"", ""},
      {"   ", ""},
      {"X=1", ""},
      {"(cd /tmp && ls)", ""},
      {"2>/dev/null git status", ""},
      {">out echo", ""},
      {"f() { echo; }; f", ""},
      {"\"git\" status", ""},
      {"$HOME/bin/x", ""},
      {"`which git` status", ""},
      {"g*t", ""},
      {"A=\"x y\" git", ""},
      {"~ann/bin/x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(firstCommandWord(c.command), c.word) << "command \"" << c.command << "\"";
}

TEST(CommandNotes, AWordNotFoundWithTheCommandMeant) {
  const std::string layout =
      "runln * sh -c true\n"  // on PATH
      "run red gti branch\n"  // mistyped
      "print * x\n"
      "runln * cd /tmp && pwd\n"  // built-in
      "runln * while false; do :; done\n"
      "runln * /nonexistent/tool\n"
      "runln * fluffyscan-no-such-command-at-all\r\n"
      "info * gti\n"  // not a command line
      "runln * LANG=C shh -c true\n";
  // The PATH has a folder that does not exist and an empty entry before /bin; neither may stop the
  // search from reaching sh.
  const std::vector<Problem> notes = commandNotes(layout, "/nonexistent-folder::/bin", "/home/ann");
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].line, 2u);
  // Compared only up to the colon, since a suggestion after it depends on which programs this
  // machine has in /bin.
  EXPECT_EQ(notes[0].text.substr(0, notes[0].text.find(':')),
            "command \"gti\" is not on PATH, nor a keyword or built-in of the shell");
  EXPECT_EQ(notes[1].line, 6u);
  EXPECT_EQ(notes[1].text, "command \"/nonexistent/tool\" is not a file that can be run");
  EXPECT_EQ(notes[2].line, 7u);
  EXPECT_EQ(notes[2].text,
            "command \"fluffyscan-no-such-command-at-all\" is not on PATH, nor a keyword or built-in of the shell");
  EXPECT_EQ(notes[3].line, 9u);
  EXPECT_EQ(notes[3].text, "command \"shh\" is not on PATH, nor a keyword or built-in of the shell: did you mean sh?");
}

}  // namespace
}  // namespace app
