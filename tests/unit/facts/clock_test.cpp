/*
 * Checks date formatting, the conversion of Unix seconds to calendar fields, the choice of a time
 * zone file from TZ and TZDIR, and terminal sizes. The calendar conversion is compared with the C
 * library's gmtime_r, the others with literal results.
 */
#include "facts/clock.h"

#include <gtest/gtest.h>

#include <tuple>

namespace facts {
namespace {

TEST(FormatDateTime, ZeroPadded) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, hence the subtraction and the 0 for January.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  EXPECT_EQ(formatDateTime(t), "2026-01-02 03:04:05");
  t.tm_year = 10000 - 1900;
  // A leap second is printed as 60, not carried into the next minute.
  t.tm_sec = 60;
  EXPECT_EQ(formatDateTime(t), "10000-01-02 03:04:60");
}

TEST(CivilTime, AsGmtimeHasIt) {
  // The edges are the second before 1970, both ends of 29 February 2000, 1 March 2100 (no leap day
  // that year), and the first second of year 1 and the last of 9999.
  for (int64_t t : {int64_t{0}, int64_t{-1}, int64_t{951782400}, int64_t{951868799}, int64_t{1798869845},
                    int64_t{4107542400}, int64_t{-2208988800}, int64_t{-62135596800}, int64_t{253402300799}}) {
    const time_t at = static_cast<time_t>(t);
    std::tm want{};
    ASSERT_NE(::gmtime_r(&at, &want), nullptr);
    std::tm got = civilTime(t);
    EXPECT_EQ(formatDateTime(got), formatDateTime(want)) << t;
    EXPECT_EQ(got.tm_wday, want.tm_wday) << t;
    EXPECT_EQ(got.tm_yday, want.tm_yday) << t;
  }
  // Every day of four centuries, through leap days and the years 2100 and 2400.
  for (int64_t day = 0; day < 146097 * 2; day += 1) {
    const time_t at = static_cast<time_t>(day * 86400 + 43200);
    std::tm want{};
    ASSERT_NE(::gmtime_r(&at, &want), nullptr);
    std::tm got = civilTime(day * 86400 + 43200);
    // ASSERT ends the test at the first wrong day, where EXPECT could report hundreds of
    // thousands.
    ASSERT_EQ(std::tie(got.tm_year, got.tm_mon, got.tm_mday, got.tm_yday),
              std::tie(want.tm_year, want.tm_mon, want.tm_mday, want.tm_yday))
        << day;
  }
}

// An unset TZ means /etc/localtime whatever TZDIR says, but an empty TZ gives an empty path. An
// absolute name stands alone; a relative one is joined to TZDIR, or to /usr/share/zoneinfo when
// TZDIR is unset or empty.
TEST(ZoneFilePath, AsTheCLibraryResolvesTz) {
  using V = std::optional<std::string_view>;
  struct Case {
    V tz, tzdir;
    const char* path;
  } cases[] = {
      {V(), V(), "/etc/localtime"},
      {V(), "/zones", "/etc/localtime"},
      {"Europe/Paris", V(), "/usr/share/zoneinfo/Europe/Paris"},
      {":Europe/Paris", V(), "/usr/share/zoneinfo/Europe/Paris"},
      {"Europe/Paris", "/zones", "/zones/Europe/Paris"},
      {"Europe/Paris", "", "/usr/share/zoneinfo/Europe/Paris"},
      {"/tmp/fifo", "/zones", "/tmp/fifo"},
      {":/tmp/fifo", V(), "/tmp/fifo"},
      {"EST5EDT", V(), "/usr/share/zoneinfo/EST5EDT"},
      {"../../tmp/zone", "/zones", "/zones/../../tmp/zone"},
      // Only the first ':' goes.
      {"::x", V(), "/usr/share/zoneinfo/:x"},
      {"", "/zones", ""},
      {":", V(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(zoneFilePath(c.tz, c.tzdir), c.path) << c.tz.value_or("(unset)");
}

TEST(FormatTerminalSize, ColumnsByRows) {
  EXPECT_EQ(formatTerminalSize(terminalSizeOf(120, 40)), "120x40");
  EXPECT_EQ(formatTerminalSize(terminalSizeOf(65535, 1)), "65535x1");
  ASSERT_TRUE(terminalSizeOf(120, 40));
  EXPECT_EQ(terminalSizeOf(120, 40)->columns, 120u);
  EXPECT_EQ(terminalSizeOf(120, 40)->rows, 40u);
  // A zero in either dimension means the size is unknown, and an absent size is formatted as empty
  // text.
  EXPECT_FALSE(terminalSizeOf(0, 40));
  EXPECT_FALSE(terminalSizeOf(80, 0));
  EXPECT_EQ(formatTerminalSize(std::nullopt), "");
}

}  // namespace
}  // namespace facts
