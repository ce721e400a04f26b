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
  EXPECT_EQ(formatTerminalSize(terminalSizeOf(120, 40)), "120x40");
  EXPECT_EQ(formatTerminalSize(terminalSizeOf(65535, 1)), "65535x1");
  ASSERT_TRUE(terminalSizeOf(120, 40));
  EXPECT_EQ(terminalSizeOf(120, 40)->columns, 120u);
  EXPECT_EQ(terminalSizeOf(120, 40)->rows, 40u);
  EXPECT_FALSE(terminalSizeOf(0, 40));
  EXPECT_FALSE(terminalSizeOf(80, 0));
  EXPECT_EQ(formatTerminalSize(std::nullopt), "");
}

}  // namespace
}  // namespace facts
