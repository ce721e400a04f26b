/*
 * Checks the steps that identify a terminal emulator and its version: a process's stat text gives
 * its name and parent, the name is looked up among known terminals, and the entry's version kind
 * says where in the environment the version is found. File access goes through a callback, so the
 * kitty case runs on an in-memory file.
 */
#include "facts/terminal_emulator.h"

#include <gtest/gtest.h>

#include <map>

namespace facts {
namespace {

// The parent must be a non-negative number of process id size: -3 and 99999999999 make the whole
// parse fail, though the latter would fit the int64_t used here. Parent 0 is valid, as for process
// 1.
TEST(ProcessStat, NameAndParent) {
  struct Case {
    std::string_view text;
    std::optional<std::string> comm;
    int64_t parent;
  } cases[] = {
      {"4242 (bash) S 4200 4242 4242 34816 4300 4194304 1163 0 0 0\n", "bash", 4200},
      // A name may hold blanks and parentheses: it ends at the last ')'.
      {"8969 (tmux: server) S 1 8969 8969 0 -1 4194368\n", "tmux: server", 1},
      {"77 (a) b (c)) R 12 77\n", "a) b (c)", 12},
      {"1 (systemd) S 0 1 1 0 -1\n", "systemd", 0},
      {"", std::nullopt, 0},
      {"4242 bash S 4200\n", std::nullopt, 0},
      {"4242 (bash) S\n", std::nullopt, 0},
      {"4242 (bash) S -3 1\n", std::nullopt, 0},
      {"4242 (bash) S 99999999999 1\n", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::optional<ProcessStat> s = parseProcessStat(c.text);
    // ASSERT leaves the test at the first mismatch, so the code below never dereferences an empty
    // expected name. Rows expected to fail stop at the next line, and their parent value is not
    // compared.
    ASSERT_EQ(s.has_value(), c.comm.has_value()) << c.text;
    if (!s) continue;
    EXPECT_EQ(s->comm, *c.comm) << c.text;
    EXPECT_EQ(s->parent, c.parent) << c.text;
  }
}

TEST(KnownTerminal, ByProcessName) {
  EXPECT_EQ(knownTerminal("tmux: server")->name, "tmux");
  // Linux cuts a process name to 15 characters, so gnome-terminal-server shows up as
  // gnome-terminal- and has to be matched in that form.
  EXPECT_EQ(knownTerminal("gnome-terminal-")->name, "gnome-terminal");
  EXPECT_EQ(knownTerminal("stterm")->name, "st");
  EXPECT_EQ(knownTerminal("sshd")->version, VersionFrom::none);
  // A shell, a multiplexer's client, a name that only begins like one: none.
  for (std::string_view comm : {"bash", "tmux: client", "tmux", "xterm2", "", "Kitty"})
    EXPECT_EQ(knownTerminal(comm), nullptr) << comm;
}

TEST(TerminalVersion, FromTheEnvironmentItsChildrenGet) {
  const std::map<std::string, std::string> files = {
      {"/usr/lib/kitty/kitty/constants.py",
       "class Version(NamedTuple):\n    major: int\n\nappname: str = 'kitty'\n"
       "version: Version = Version(0, 26, 5)\nstr_version: str = '.'.join(map(str, version))\n"},
  };
  // The path must match a key exactly: /usr/lib/kitty leads to /usr/lib/kitty/kitty/constants.py,
  // while /opt/none finds nothing and so gives no version.
  const ReadFile read = [&](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  using namespace std::string_literals;
  // The environment strings need the s suffix: built from a plain literal they would end at the
  // first NUL and lose the later variables.
  struct Case {
    VersionFrom kind;
    std::string environ;
    std::optional<std::string> version;
  } cases[] = {
      {VersionFrom::xtermVersion, "TERM=xterm\0XTERM_VERSION=XTerm(379)\0"s, "379"},
      {VersionFrom::xtermVersion, "XTERM_VERSION=XTerm\0"s, std::nullopt},
      {VersionFrom::xtermVersion, "XTERM_VERSION=XTerm()\0"s, std::nullopt},
      {VersionFrom::termProgram, "TERM_PROGRAM=tmux\0TERM_PROGRAM_VERSION=3.3a\0"s, "3.3a"},
      {VersionFrom::termProgram, "TERM_PROGRAM_VERSION=\0"s, std::nullopt},
      {VersionFrom::kittyInstall, "KITTY_INSTALLATION_DIR=/usr/lib/kitty\0"s, "0.26.5"},
      {VersionFrom::kittyInstall, "KITTY_INSTALLATION_DIR=/opt/none\0"s, std::nullopt},
      {VersionFrom::kittyInstall, "KITTY_INSTALLATION_DIR=usr/lib/kitty\0"s, std::nullopt},
      {VersionFrom::konsoleNumber, "KONSOLE_VERSION=221203\0"s, "22.12.3"},
      {VersionFrom::konsoleNumber, "KONSOLE_VERSION=2212x\0"s, std::nullopt},
      {VersionFrom::mltermVariable, "MLTERM=3.9.0\0"s, "3.9.0"},
      {VersionFrom::none, "XTERM_VERSION=XTerm(379)\0"s, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(versionFromEnvironment(c.kind, c.environ, read), c.version) << c.environ;
}

// A konsole number holds two digits per part, counted from the right, and leading zeros fall away:
// 230805 splits into 23, 08 and 05 and gives 23.8.5. Seven digits are refused.
TEST(TerminalVersion, KittyConstantsAndKonsoleNumbers) {
  EXPECT_EQ(kittyVersion("version: Version = Version(0, 26, 5)\n"), "0.26.5");
  EXPECT_EQ(kittyVersion("version: Version = Version(0,33,1)"), "0.33.1");
  EXPECT_EQ(kittyVersion("str_version = Version(1, 2)\n"), std::nullopt);
  EXPECT_EQ(kittyVersion("version = Version(a, 2)\n"), std::nullopt);
  EXPECT_EQ(kittyVersion("version = Version(0, 26\n"), std::nullopt);
  EXPECT_EQ(konsoleVersion("230805"), "23.8.5");
  EXPECT_EQ(konsoleVersion("0"), std::nullopt);
  EXPECT_EQ(konsoleVersion("1234567"), std::nullopt);
}

}  // namespace
}  // namespace facts
