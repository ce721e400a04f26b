// Inputs the fuzz targets found crashing, replayed through the same entry points once fixed.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "facts/memory.h"

namespace {

// fuzz_meminfo: the difference of the two extreme values overflowed 64 bits before the division.
TEST(FuzzRegressions, MeminfoExtremesDoNotOverflow) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* text;
    const char* used;
    const char* total;
  } cases[] = {
      {"MemTotal: 9223372036854775807 kB\nMemFree: -9223372036854775808 kB\n", "18014398509481983", "9007199254740991"},
      {"MemTotal: -9223372036854775808 kB\nMemFree: 9223372036854775807 kB\n", "-18014398509481983",
       "-9007199254740992"},
  };
  for (const Case& c : cases) {
    facts::MemoryInfo m = facts::parseMeminfo(c.text);
    EXPECT_EQ(facts::formatMemory(m, true), c.used) << c.text;
    EXPECT_EQ(facts::formatMemory(m, false), c.total) << c.text;
  }
  EXPECT_EQ(facts::formatMemory({kMax, kMax}, true), "0");
  EXPECT_EQ(facts::formatMemory({kMin, 0}, true), "-9007199254740992");
}

}  // namespace
