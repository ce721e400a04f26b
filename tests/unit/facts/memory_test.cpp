#include "facts/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace facts {
namespace {

constexpr uint64_t kKiB = 1024;

TEST(FactsMemory, FieldsInBytes) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view text;
    std::optional<uint64_t> total, free;
  } cases[] = {
      {"MemTotal:       16303488 kB\nMemFree:         8000000 kB\n", 16303488 * kKiB, 8000000 * kKiB},
      {"MemTotal:\t1 kB \t\n", kKiB, std::nullopt},
      {" MemTotal : 2\n", 2 * kKiB, std::nullopt},  // no unit
      {"MemTotal: 2 MB\n", std::nullopt, std::nullopt},
      {"MemTotal: 2 kB kB\n", std::nullopt, std::nullopt},
      {"MemTotal: -2 kB\n", std::nullopt, std::nullopt},
      {"MemTotal: kB\n", std::nullopt, std::nullopt},
      {"MemTotal: 18014398509481983 kB\n", 18014398509481983 * kKiB, std::nullopt},  // the largest that fits
      {"MemTotal: 18014398509481984 kB\n", std::nullopt, std::nullopt},
      {"memtotal: 5 kB\nMemTotal 5 kB\n", std::nullopt, std::nullopt},
      {"MemTotal: 1 kB\nMemTotal: 3 kB\n", 3 * kKiB, std::nullopt},  // the later line wins
      {"MemTotal: 4 kB\n\0\0\nMemFree: 1 kB\n"sv, 4 * kKiB, kKiB},   // a line of NUL bytes is skipped
      {"MemTotal: 4 kB\n\0\0MemFree: 1 kB\n"sv, 4 * kKiB, std::nullopt},
  };
  for (const Case& c : cases) {
    MemoryFields f = parseMemoryFields(c.text);
    EXPECT_EQ(f.total, c.total) << c.text;
    EXPECT_EQ(f.free, c.free) << c.text;
  }
}

TEST(FactsMemory, Usage) {
  struct Case {
    std::string_view text, want;
  } cases[] = {
      {"MemTotal: 16273980 kB\nMemFree: 1 kB\nMemAvailable: 9761080 kB\n", "6.21 GiB / 15.52 GiB (40%)"},
      // Without MemAvailable, or with one past the total: free + buffers + cached + reclaimable - shared.
      {"MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 300 kB\nSReclaimable: 50 kB\nShmem: 100 kB\n",
       "600.00 KiB / 1000.00 KiB (60%)"},
      {"MemTotal: 1000 kB\nMemAvailable: 1001 kB\nMemFree: 250 kB\n", "750.00 KiB / 1000.00 KiB (75%)"},
      {"MemTotal: 1000 kB\nMemAvailable: 1000 kB\n", "0 B / 1000.00 KiB (0%)"},
      // A MemAvailable of 0 gives way to MemFree, as free has it; the memoryUsed keyword is not touched.
      {"MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 0 kB\nBuffers: 50 kB\nCached: 300 kB\n",
       "900.00 KiB / 1000.00 KiB (90%)"},
      {"MemTotal: 1000 kB\nMemAvailable: 0 kB\n", "1000.00 KiB / 1000.00 KiB (100%)"},
      {"MemTotal: 1000 kB\n", "1000.00 KiB / 1000.00 KiB (100%)"},
      // The estimate is held between nothing and everything.
      {"MemTotal: 1000 kB\nMemFree: 10 kB\nShmem: 500 kB\n", "1000.00 KiB / 1000.00 KiB (100%)"},
      {"MemTotal: 1000 kB\nMemFree: 18014398509481983 kB\nCached: 18014398509481983 kB\n", "0 B / 1000.00 KiB (0%)"},
      {"MemTotal: 0 kB\nMemFree: 1 kB\n", ""},
      {"MemFree: 1 kB\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatMemoryUsage(parseMemoryFields(c.text)), c.want) << c.text;
}

TEST(FactsMemory, Swap) {
  struct Case {
    std::string_view text, want;
  } cases[] = {
      {"SwapTotal: 8388608 kB\nSwapFree: 7864320 kB\n", "512.00 MiB / 8.00 GiB (6%)"},
      {"SwapTotal: 8 kB\nSwapFree: 9 kB\n", "0 B / 8.00 KiB (0%)"},
      {"SwapTotal: 0 kB\nSwapFree: 0 kB\n", "Disabled"},
      {"MemTotal: 1 kB\n", "Disabled"},
      {"SwapTotal: 8 kB\n", ""},
      // A total that is there but no figure is unknown, not "no swap".
      {"SwapTotal: 18446744073709551615 kB\nSwapFree: 0 kB\n", ""},
      {"SwapTotal: -8 kB\nSwapFree: 0 kB\n", ""},
      {"SwapTotal: 99999999999999999999999 kB\nSwapFree: 0 kB\n", ""},
      {"SwapTotal: lots\nSwapFree: 0 kB\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatSwapUsage(parseMemoryFields(c.text)), c.want) << c.text;
}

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

// The keywords see the first 1024 bytes only, the zero bytes after shorter text included; free(1)'s figures
// see the whole text.
TEST(Meminfo, KeywordsReadTheFirst1024Bytes) {
  const std::string beyond = "MemFree: 1024 kB\nJunk: " + std::string(1100, 'x') + "\nMemTotal: 4096 kB\n";
  MemoryInfo keywords = parseMeminfoHead(beyond);
  EXPECT_EQ(keywords.totalKiB, 0);
  EXPECT_EQ(keywords.freeKiB, 1024);
  MemoryFields f = parseMemoryFields(beyond);
  EXPECT_EQ(f.total, uint64_t{4096} * 1024);
  // No final line feed: the zero bytes join the last value, which is then no number.
  keywords = parseMeminfoHead("MemTotal: 2048 kB\nMemFree: 1024 kB");
  EXPECT_EQ(keywords.totalKiB, 2048);
  EXPECT_EQ(keywords.freeKiB, 0);
  f = parseMemoryFields("MemTotal: 2048 kB\nMemFree: 1024 kB");
  EXPECT_EQ(f.free, uint64_t{1024} * 1024);
}

TEST(Meminfo, BytesOnlyWhereTheyFit) {
  EXPECT_EQ(memoryBytes({2048, 1024}, true), 1024 * 1024);
  EXPECT_EQ(memoryBytes({2048, 4096}, true), -2048 * 1024);
  EXPECT_EQ(memoryBytes({INT64_MAX / 1024, 0}, false), INT64_MAX / 1024 * 1024);
  EXPECT_EQ(memoryBytes({INT64_MAX / 1024 + 1, 0}, false), std::nullopt);
  EXPECT_EQ(formatMemory({INT64_MAX / 1024 + 1, 0}, false), "8796093022208");
}

}  // namespace
}  // namespace facts
