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

TEST(ParseUptimeSeconds, WholeSecondsOfTheFirstField) {
  struct Case {
    std::string_view text;
    std::optional<uint64_t> seconds;
  } cases[] = {
      {"12345.67 54321.00\n", 12345},
      {"59.99 1.00\n", 59},
      {"12345", 12345},
      {"12345\n", 12345},
      {"0.00 0.00\n", 0},
      {"", std::nullopt},
      {"-5.00 1.00\n", std::nullopt},
      {"12a45.00\n", std::nullopt},
      {" 12.00\n", std::nullopt},
      {"99999999999999999999999.00\n", std::nullopt},
      {std::string_view("\0\0\0", 3), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseUptimeSeconds(c.text), c.seconds) << c.text;
}

TEST(PrettyDuration, UnitsSingularPluralAndUnderAMinute) {
  struct Case {
    uint64_t seconds;
    const char* text;
  } cases[] = {
      {0, "0 secs"},
      {1, "1 sec"},
      {59, "59 secs"},
      {60, "1 min"},
      {61, "1 min"},  // seconds only show under a minute
      {120, "2 mins"},
      {3600, "1 hour"},
      {3660, "1 hour, 1 min"},
      {12345, "3 hours, 25 mins"},
      {86400, "1 day"},
      {86400 + 60, "1 day, 1 min"},
      {2 * 86400 + 3600, "2 days, 1 hour"},
      {3 * 86400 + 4 * 3600 + 5 * 60 + 6, "3 days, 4 hours, 5 mins"},
      {UINT64_MAX, "213503982334601 days, 7 hours"},
  };
  for (const auto& c : cases) EXPECT_EQ(prettyDuration(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace facts
