#include "facts/clock.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

TEST(FormatDateTime, ZeroPadded) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  EXPECT_EQ(formatDateTime(t), "2026-01-02 03:04:05");
  t.tm_year = 10000 - 1900;
  t.tm_sec = 60;
  EXPECT_EQ(formatDateTime(t), "10000-01-02 03:04:60");
}

TEST(FormatTerminalSize, ColumnsByRows) {
  EXPECT_EQ(formatTerminalSize(120, 40), "120x40");
  EXPECT_EQ(formatTerminalSize(65535, 1), "65535x1");
  EXPECT_EQ(formatTerminalSize(0, 40), "");
  EXPECT_EQ(formatTerminalSize(80, 0), "");
}

}  // namespace
}  // namespace facts
