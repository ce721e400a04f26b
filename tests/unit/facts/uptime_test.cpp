#include "facts/uptime.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace facts {
namespace {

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

}  // namespace
}  // namespace facts
