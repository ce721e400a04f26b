/*
 * Checks how byte counts and shares are worded for display: sizes in binary units with two
 * decimals, percentages as whole numbers, and a line that joins both. The cases sit at the edges
 * of units, of rounding and of 64-bit range.
 */
#include "facts/amounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace facts {
namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = kKiB * 1024;
constexpr uint64_t kGiB = kMiB * 1024;
constexpr uint64_t kEiB = kGiB * 1024 * 1024 * 1024;

// The unit is chosen from the exact byte count before rounding, so one byte below a MiB shows as
// 1024.00 KiB and not as 1.00 MiB.
TEST(FactsSize, UnitsAndRoundingAtTheBoundaries) {
  struct Case {
    uint64_t bytes;
    std::string want;
  } cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.00 KiB"},
      {1029, "1.00 KiB"},         // 1.0048828125
      {1030, "1.01 KiB"},         // 1.005859375 rounds up to the next 0.01
      {kMiB - 1, "1024.00 KiB"},  // still below one MiB, so shown in KiB
      {kMiB, "1.00 MiB"},
      {512 * kMiB, "512.00 MiB"},
      {6669180928, "6.21 GiB"},
      {kGiB * 1024 - 1, "1024.00 GiB"},
      {kGiB * 1024, "1.00 TiB"},
      {kEiB - 1, "1024.00 PiB"},
      {kEiB, "1.00 EiB"},
      {kMax, "16.00 EiB"},  // no unit past EiB
  };
  for (const Case& c : cases) EXPECT_EQ(size(c.bytes), c.want) << c.bytes;
}

// A total of zero gives 0% and no division. A share above the total is not capped: 3 of 2 is 150%.
TEST(FactsPercent, NearestIntegerWithHalvesUpExactly) {
  struct Case {
    uint64_t used, total;
    std::string want;
  } cases[] = {
      {0, 0, "0%"},
      {5, 0, "0%"},
      {0, 7, "0%"},
      {1, 200, "1%"},      // 0.5 rounds up
      {1, 201, "0%"},      // just under a half
      {3, 8, "38%"},       // 37.5
      {5, 8, "63%"},       // 62.5
      {199, 200, "100%"},  // 99.5
      {2, 3, "67%"},
      {7, 7, "100%"},
      {3, 2, "150%"},
      // Products that need more than 64 bits.
      {kMax, kMax, "100%"},
      {kMax / 2, kMax, "50%"},
      {kMax / 200, kMax, "0%"},      // a hair under 0.5
      {kMax / 200 + 1, kMax, "1%"},  // a hair over 0.5
      {kMax, 1, "1844674407370955161500%"},
  };
  // Multiplying by 100 overflows 64 bits for the large cases, and floating point could not tell
  // kMax / 200 from the next integer, though they round to 0% and 1%.
  for (const Case& c : cases) EXPECT_EQ(percent(c.used, c.total), c.want) << c.used << " / " << c.total;
}

TEST(FactsUsage, JoinsBothSizesAndThePercentage) {
  EXPECT_EQ(usage(6669180928, 16664555520), "6.21 GiB / 15.52 GiB (40%)");
  // 512 of 8192 MiB is 6.25%, which rounds down to 6.
  EXPECT_EQ(usage(512 * kMiB, 8 * kGiB), "512.00 MiB / 8.00 GiB (6%)");
  EXPECT_EQ(usage(0, 0), "0 B / 0 B (0%)");
  EXPECT_EQ(usage(kMax, kMax), "16.00 EiB / 16.00 EiB (100%)");
}

}  // namespace
}  // namespace facts
