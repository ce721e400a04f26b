/*
 * Pins how the uptime text is cut to whole seconds and how seconds are shown.
 */
#include "app/uptime.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace app {
namespace {

// Hours are not folded into days: 90061 is 25 * 3600 + 60 + 1. Division truncates toward zero, so
// -61 shows a minus on both minutes and seconds.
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

// Without a dot the text comes back whole, its newline included.
TEST(ParseUptime, WholeSecondsBeforeTheFirstDot) {
  EXPECT_EQ(parseUptime("12345.67 54321.00\n"), "12345");
  EXPECT_EQ(formatTime(sys::parseDecimal(parseUptime("12345.67 54321.00\n"))), "3h 25m 45s");
  EXPECT_EQ(parseUptime("12345"), "12345");
  EXPECT_EQ(parseUptime("12345\n"), "12345\n");  // not a plain number: the keyword shows 0 seconds
  EXPECT_EQ(parseUptime(""), "");
}

}  // namespace
}  // namespace app
