#include "app/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(Meminfo, UsedIsTotalMinusFreeInMebibytes) {
  MemoryInfo m = parseMeminfo("MemTotal:       16303488 kB\nMemFree:         8000000 kB\nMemAvailable: 1 kB\n");
  EXPECT_EQ(m.totalKiB, 16303488);
  EXPECT_EQ(m.freeKiB, 8000000);
  EXPECT_EQ(formatMemory(m, false), "15921");
  EXPECT_EQ(formatMemory(m, true), "8108");
}

TEST(Meminfo, OddInputs) {
  struct Case {
    std::string text;
    int64_t total, free;
  } cases[] = {
      {"", 0, 0},
      {"memtotal: 100 kB\nMemFree: 5 kB", 0, 5},       // keys are case-sensitive
      {"MemTotal: 100 kB\nMemTotal: 200 kB", 200, 0},  // later line wins
      {" MemTotal : 300kB \n", 300, 0},                // trimmed, kB removed
      {"MemTotal: 1 kB kB\n", 1, 0},                   // every "kB" goes, then blanks again
      {"MemTotal: abc kB\n", 0, 0},
      {"MemTotal: 400 kB: x\n", 400, 0},  // only the second part counts
      {"MemTotal:\t4096\n", 4096, 0},     // tab and no unit
      {"MemFree: 1024 kB\nMemTotal: 3072 kB\nMemTotal: 2048 kB\n", 2048, 1024},
      {"\377:\000:\nMemTotal\nMemFree 12 kB\n:MemTotal: 5 kB\n", 0, 0},  // garbage: no entry
      {std::string("MemTotal: 2048 kB\nMemFree: 1024 kB\nCached: 12") + std::string(900, '\0'), 2048, 1024},
  };
  for (const Case& c : cases) {
    MemoryInfo m = parseMeminfo(c.text);
    EXPECT_EQ(m.totalKiB, c.total) << c.text;
    EXPECT_EQ(m.freeKiB, c.free) << c.text;
  }
}

TEST(Meminfo, DivisionTruncatesTowardZero) {
  EXPECT_EQ(formatMemory({1023, 0}, false), "0");
  EXPECT_EQ(formatMemory({1000, 2048}, true), "-1");  // free above total: -1048/1024
  EXPECT_EQ(formatMemory({1024, 4096}, true), "-3");
}

}  // namespace
}  // namespace app
