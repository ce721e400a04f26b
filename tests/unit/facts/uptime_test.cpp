/*
 * Checks the way from the text of the uptime file to what is shown. One path is lenient: it cuts
 * the text at the first dot, turns what it cannot read into 0 and prints hours, minutes and
 * seconds. The other is strict, giving no value for bad text, and a separate formatter writes
 * days, hours and minutes in words. The last test ties the JSON number to the displayed duration.
 */
#include "facts/uptime.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace facts {
namespace {

// Hours are not carried into days, so 90061 seconds give 25h. Division truncates towards zero, so
// -61 splits into 0h, -1m and -1s, each part with its own sign.
TEST(FormatTime, HoursMinutesSecondsWithoutDays) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {12345, "3h 25m 45s"}, {3725, "1h 2m 5s"}, {59, "0h 0m 59s"},   {3600, "1h 0m 0s"},
      {90061, "25h 1m 1s"},  {0, "0h 0m 0s"},    {-61, "0h -1m -1s"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatTime(c.seconds), c.text) << c.seconds;
}

// The cut is on text alone: without a dot the whole string comes back, newline included, and it is
// left to the number parser to reject it.
TEST(ParseUptime, WholeSecondsBeforeTheFirstDot) {
  EXPECT_EQ(parseUptime("12345.67 54321.00\n"), "12345");
  EXPECT_EQ(formatTime(sys::parseDecimal(parseUptime("12345.67 54321.00\n"))), "3h 25m 45s");
  EXPECT_EQ(parseUptime("12345"), "12345");
  EXPECT_EQ(parseUptime("12345\n"), "12345\n");  // not a plain number: the keyword shows 0 seconds
  EXPECT_EQ(parseUptime(""), "");
}

TEST(ParseUptime, FileTextToTheKeywordsValue) {
  // The keyword's chain: whole seconds of the text, as a number (0 when it is not one), as a duration.
  struct Case {
    // A string_view with an explicit length lets a case hold NUL bytes, which a plain C string
    // would end at.
    std::string_view text;
    const char* shown;
  } cases[] = {
      {"3725.00 1.00\n", "1h 2m 5s"},
      {"59.99 0.00\n", "0h 0m 59s"},
      {"90061.50 1.00\n", "25h 1m 1s"},
      {"up.5 1.00\n", "0h 0m 0s"},
      {"3725", "1h 2m 5s"},  // no ".": the whole text
      {"3725 100", "0h 0m 0s"},
      {"3725\n", "0h 0m 0s"},
      {"", "0h 0m 0s"},
      {std::string_view("\0\0\0", 3), "0h 0m 0s"},
      {"-3725.9 1.0", "-1h -2m -5s"},
      {"9223372036854775807", "2562047788015215h 30m 7s"},
      {"99999999999999999999.5", "0h 0m 0s"},  // beyond 64 bits
  };
  for (const Case& c : cases) EXPECT_EQ(formatTime(sys::parseDecimal(parseUptime(c.text))), c.shown) << c.text;
}

// Unlike the lenient chain, this tells a real 0 from unreadable text, and takes "12345\n" as
// 12345. A sign, a leading space or a number beyond 64 bits gives no value.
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

// Units that are zero are left out: 86460 seconds are "1 day, 1 min" with no hours between.
// Seconds are dropped from a minute up, so 61 is still "1 min".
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

namespace facts {
namespace {

// The JSON gives the seconds the display shows, whatever the text: one value, two formatters.
TEST(UptimeFact, JsonIsTheDisplaysSeconds) {
  struct Case {
    std::string_view text;
    const char* shown;
    const char* json;
  } cases[] = {
      {"12345.67 54321.00\n", "3h 25m 45s", "12345"},
      {"12345\n", "0h 0m 0s", "0"},  // not a number before a "."
      {"", "0h 0m 0s", "0"},
      {"-3725.9 1.0", "-1h -2m -5s", "-3725"},
  };
  for (const Case& c : cases) {
    // Parsed once, so both formatters get the same number.
    const int64_t seconds = uptimeSeconds(c.text);
    sys::JsonWriter w;
    Uptime::json(seconds, w);
    EXPECT_EQ(Uptime::display(seconds), c.shown) << c.text;
    EXPECT_EQ(w.text(), c.json) << c.text;
  }
}

}  // namespace
}  // namespace facts
