/*
 * Checks the choices behind the session facts: locale and desktop come from the first usable value
 * in a fixed order, and a shell's version is picked out of the text it prints.
 */
#include "facts/session.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

TEST(LocaleValue, FirstNonEmptyElseC) {
  EXPECT_EQ(localeValue("de_DE.UTF-8", "en_US.UTF-8"), "de_DE.UTF-8");
  EXPECT_EQ(localeValue("", "en_US.UTF-8"), "en_US.UTF-8");
  EXPECT_EQ(localeValue("", ""), "C");
}

TEST(DesktopValue, CurrentUpToColonElseSessionElseDesktopSession) {
  struct Case {
    const char *current, *session, *desktopSession, *value;
  } cases[] = {
      {"KDE", "plasma", "plasmawayland", "KDE"},
      {"ubuntu:GNOME", "", "", "ubuntu"},
      {":GNOME", "gnome", "", "gnome"},  // nothing before the colon: the next variable
      {"", "", "xfce", "xfce"},
      {"", "", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(desktopValue(c.current, c.session, c.desktopSession), c.value) << c.current << "|" << c.session;
}

// The version is the first dotted number on the first line, cut where digits and dots end:
// 5.2.15(1)-release gives 5.2.15. Leading zeros stay, as in 6.24.07, since the result is text.
TEST(ShellVersion, TheVersionInTheAnswer) {
  struct Case {
    const char* answer;
    const char* version;
  } cases[] = {
      {"GNU bash, version 5.2.15(1)-release (x86_64-pc-linux-gnu)\nCopyright (C) 2022\n", "5.2.15"},
      {"zsh 5.9 (x86_64-debian-linux-gnu)\n", "5.9"},
      {"fish, version 3.6.0\n", "3.6.0"},
      {"tcsh 6.24.07 (Astron) 2022-12-21 (x86_64-unknown-linux) options wide,nls\n", "6.24.07"},
      {"Yet another shell, version 2.53\n", "2.53"},
      {"0.80.0\n", "0.80.0"},
      {"PowerShell 7.3.4", "7.3.4"},
      {"shell 42 of 2023, build 7.1\n", "7.1"},  // a number without a dot is no version
      {"usage: sh [-i]\nversion 1.2\n", ""},     // only the first line
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shellVersionIn(c.answer), c.version) << c.answer;
  // Some shells are listed as having no version to ask for, so dash must be told apart from bash
  // here.
  EXPECT_TRUE(shellWithoutVersion("dash"));
  EXPECT_FALSE(shellWithoutVersion("bash"));
  EXPECT_EQ(shellName("/nonexistent/path/zsh"), "zsh");  // no link to follow: the path's own last part
}

}  // namespace
}  // namespace facts
