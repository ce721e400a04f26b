/*
 * Checks the order in which environment values are tried for the locale and the desktop, an empty
 * string counting as not set.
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

// The first value is cut at its colon before it is tested for being empty, so ":GNOME" falls
// through to the session.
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

}  // namespace
}  // namespace facts
