/*
 * Runs tables of sample text through the functions that turn what Linux tells about the CPU into a
 * name, a count, a clock and a usage figure. Most of them are plain calls from text to value, so
 * each row stands alone. The scan of cpuinfo is the exception: a CpuinfoScan gathers results over
 * many lines, and scanCpuinfoLine tells after each one whether it wants another. The local scan()
 * plays the reader for it. Throughout, std::nullopt means that the input gave no answer, which is
 * kept apart from an empty text or a zero.
 */
#include "facts/cpu.h"

#include <gtest/gtest.h>

#include <string>

#include "sys/text.h"

namespace facts {
namespace {

// Traced on the first row: the cut at " @ " leaves "Intel(R) Core(TM) i7-8650U CPU", the marks go,
// then the last word "CPU". "Processor" goes wherever it stands as a whole word, as in "ARMv7
// Processor rev 4", and runs of blanks shrink to one. A name made only of such words ends up
// empty.
TEST(FactsCpu, NamesAreCleaned) {
  struct Case {
    std::string_view raw, want;
  } cases[] = {
      {"Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", "Intel Core i7-8650U"},
      {"AMD Ryzen 9 5950X 16-Core Processor", "AMD Ryzen 9 5950X"},
      {"AMD Ryzen 7 5800H with Radeon Graphics", "AMD Ryzen 7 5800H"},
      {"AMD Ryzen 5 PRO 4650U w/ Radeon Graphics @ 2 GHz", "AMD Ryzen 5 PRO 4650U"},
      // "CPU" goes only as the last word.
      {"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", "Intel Xeon CPU E5-2680 v4"},
      {"QEMU Virtual CPU version 2.5+", "QEMU Virtual CPU version 2.5+"},
      {"Common KVM processor CPU", "Common KVM processor"},
      {"CPU", ""},
      {"Intel(R) Pentium(R) CPU G4560 @ 3.50GHz", "Intel Pentium CPU G4560"},
      {"Genuine Intel(tm) Processor", "Genuine Intel"},
      {"ARMv7 Processor rev 4 (v7l)", "ARMv7 rev 4 (v7l)"},
      {"BCM2835", "BCM2835"},
      {"  many    blanks   CPU  ", "many blanks"},
      // Only whole words go: "CPUs", "Processors", "Six-Core", "-Core" and "8-Coress" stay.
      {"CPUs Processors Six-Core 8-Coress -Core -Cores", "CPUs Processors Six-Core 8-Coress -Core -Cores"},
      {"AMD Ryzen Threadripper PRO 5975WX 32-Cores", "AMD Ryzen Threadripper PRO 5975WX"},
      // What is left around a mark never joins into a new one.
      {"Intel((TM)R)", "Intel"},
      {"A(R(TM))B ((R)TM) (R(R))", "AB"},
      {"(T(tm)M) (R", "(R"},
      {"x@ 1GHz", "x@ 1GHz"},  // the clock is cut only at " @ "
      {"CPU Processor 4-Core (R)(TM)", ""},
      {"", ""},
  };
  // The quotes in the message make blanks at the ends and an empty name visible when a row fails.
  for (const Case& c : cases) EXPECT_EQ(cleanCpuName(c.raw), c.want) << '"' << c.raw << '"';
}

// The count is that of the union of the ranges: "0-5,3-9,10" covers 0 to 9 and 10, so 11. One bad
// part refuses the whole list, while a line feed at the end is accepted. A range to
// 18446744073709551614 holds exactly UINT64_MAX numbers; one more no longer fits.
TEST(FactsCpu, OnlineLists) {
  struct Case {
    std::string_view list;
    // An empty list is std::nullopt too, not a count of 0.
    std::optional<uint64_t> count;
  } cases[] = {
      {"0", 1},
      {"0-3,6,8-9", 7},
      {"0-7\n", 8},
      {"0-511", 512},
      {"3-3", 1},
      // Each CPU once, however often it is listed.
      {"0,0", 1},
      {"0-3,0-3,2", 4},
      {"4-7,0-3", 8},
      {"0-5,3-9,10", 11},
      {"0-18446744073709551615,5", std::nullopt},
      {"18446744073709551615,18446744073709551615", 1},
      {"0-18446744073709551614", UINT64_MAX},
      {"0-18446744073709551615", std::nullopt},  // one past what a count can hold
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"3-1", std::nullopt},
      {"0-", std::nullopt},
      {"0,,2", std::nullopt},
      {"0-3,", std::nullopt},
      {"-1", std::nullopt},
      {"0-3 x", std::nullopt},
      {"a-b", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(countCpuList(c.list), c.count) << '"' << c.list << '"';
}

// Feeds text line by line as the reader would, and tells how many lines were taken.
size_t scan(CpuinfoScan& s, std::string_view text) {
  size_t taken = 0;
  bool more = true;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    // The callback has no way to end the split, so the lines after the scan's stop still arrive
    // here and are passed over uncounted.
    if (!more) return;
    // Counted before the call, so the line at which the scan stops is included.
    ++taken;
    more = scanCpuinfoLine(s, line);
  });
  return taken;
}

TEST(FactsCpu, CpuinfoScanTakesTheFirstNameAndStopsThere) {
  std::string text;
  // Each processor gives four lines, the blank one included, and its number ends the model name,
  // so that a name taken from the wrong processor would show.
  for (int i = 0; i < 512; ++i) {
    text += "processor\t: " + std::to_string(i) + "\nvendor_id\t: GenuineIntel\n";
    text += "model name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz " + std::to_string(i) + "\n\n";
  }
  CpuinfoScan named;
  // The three are "processor", "vendor_id" and "model name" of processor 0.
  EXPECT_EQ(scan(named, text), 3U);  // no line after the first name is read
  EXPECT_EQ(named.modelName, "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz 0");

  CpuinfoScan counted;
  // Counting needs every "processor" line, so with this set the scan must go on after it has a
  // name.
  counted.countProcessors = true;
  // The 1 is the empty piece that the split yields after the last line feed.
  EXPECT_EQ(scan(counted, text), 512U * 4 + 1);
  EXPECT_EQ(counted.processors, 512U);
  // Later names do not replace the first: the text ends in 0, not 511.
  EXPECT_EQ(counted.modelName, "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz 0");
}

// Keys match in case and inner blanks exactly: "Model Name", "model  name" and "modelname" are all
// other keys. The same rule keeps ARM's "Processor" line out of the count.
TEST(FactsCpu, CpuinfoKeysAndValues) {
  struct Case {
    // A view with an explicit length lets one row carry a NUL byte, at which a plain literal would
    // end.
    std::string_view text;
    // A key with nothing after its colon gives an empty string; std::nullopt means that the key
    // was not seen.
    std::optional<std::string> model, hardware;
    uint64_t processors;
  } cases[] = {
      // Key and value trimmed around the first colon only.
      {"model name\t:\t A: B \t\n", "A: B", std::nullopt, 0},
      {"  model name  :x", "x", std::nullopt, 0},
      {"model name:", "", std::nullopt, 0},
      {"Model Name: x\nmodel  name: y\nmodelname: z\n", std::nullopt, std::nullopt, 0},
      // ARM: processor lines, a "Processor" line that is no count, the Hardware line at the end.
      {"Processor\t: ARMv7 Processor rev 4 (v7l)\nprocessor\t: 0\nprocessor\t: 1\n\nHardware\t: BCM2835\n"
       "Hardware\t: second\n",
       std::nullopt, "BCM2835", 2},
      {"processor 0\nprocessor: 1\n", std::nullopt, std::nullopt, 1},  // no colon, no key
      {std::string_view("model name: a\0b\n", 16), std::string("a\0b", 3), std::nullopt, 0},
      {"garbage\n\x01\x02:\x03\n", std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    // A new scan for each row, as names and counts would otherwise carry over from the row before.
    CpuinfoScan s;
    s.countProcessors = true;
    scan(s, c.text);
    EXPECT_EQ(s.modelName, c.model) << c.text;
    EXPECT_EQ(s.hardware, c.hardware) << c.text;
    EXPECT_EQ(s.processors, c.processors) << c.text;
  }
}

// The clock is rounded to two decimals: 1994999 kHz is 1.994999 GHz and shows as 1.99, 1995001 as
// 2.00. Without a name nothing is shown, even when count and clock are known.
TEST(FactsCpu, Format) {
  struct Case {
    std::string_view name;
    uint64_t count;
    // Without a value the " @ " part is left out; a 0 is still shown as 0.00 GHz.
    std::optional<uint64_t> kHz;
    std::string_view want;
  } cases[] = {
      {"Intel Core i7-8650U", 8, 4200000, "Intel Core i7-8650U (8) @ 4.20 GHz"},
      {"BCM2835", 4, std::nullopt, "BCM2835 (4)"},
      {"X", 1, 1994999, "X (1) @ 1.99 GHz"},
      {"X", 1, 1995001, "X (1) @ 2.00 GHz"},
      {"X", 0, 0, "X (0) @ 0.00 GHz"},
      {"", 8, 4200000, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatCpu(c.name, c.count, c.kHz), c.want) << c.name;
}

// The decimals are read as thousandths, so "2596.1" is 2596100 kHz and not 2596001. A point needs
// a digit after it. In the longer text below, the lines that only look alike hold 9999 and 9000,
// above the true highest of 3400.002, so a loose match would change the result.
TEST(FactsCpu, CpuMHzValues) {
  struct Case {
    const char* value;
    std::optional<uint64_t> kHz;
  } cases[] = {
      {" 2596.130", 2596130}, {"2596.1", 2596100},     {"2596", 2596000},
      {"800.000\t", 800000},  {"2596.13099", 2596130},  // below a kHz: dropped
      {"", std::nullopt},     {"fast", std::nullopt},  {"2596.", std::nullopt},
      {"-1.0", std::nullopt}, {"1.2.3", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseCpuMHz(c.value), c.kHz) << '"' << c.value << '"';
  // The highest of the processors, whatever their order; lines that only look like it are passed over.
  EXPECT_EQ(highestCpuMHz("processor\t: 0\ncpu MHz\t\t: 2596.130\n\nprocessor\t: 1\ncpu MHz\t\t: 3400.002\n\n"
                          "processor\t: 2\ncpu MHz\t\t: 800.000\ncpu MHz x\t: 9999\nmodel name\t: cpu MHz 9000\n"),
            3400002u);
  EXPECT_EQ(highestCpuMHz("processor\t: 0\nmodel name\t: ARMv7\n"), std::nullopt);
}

// The slash appears only when both clocks are known, and equal clocks are still both shown.
TEST(FactsCpu, ClocksFormat) {
  struct Case {
    CpuClocks clocks;
    const char* want;
  } cases[] = {
      {{2596130, 4200000}, "2.60 GHz / 4.20 GHz"}, {{2596130, 2596130}, "2.60 GHz / 2.60 GHz"},
      {{2596130, std::nullopt}, "2.60 GHz"},       {{std::nullopt, 4200000}, "4.20 GHz"},
      {{std::nullopt, std::nullopt}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatCpuClocks(c.clocks), c.want) << c.want;
}

// The total adds at most the first eight fields: 100+5+50+800+20+3+2+10 is 990. The last two are
// guest times, which the kernel already counts in the first two. Idle is the fourth field plus
// iowait, the fifth, if there is one: 800+20 is 820. A sum past 64 bits is refused, not wrapped.
TEST(FactsCpu, CpuTimesOfProcStat) {
  struct Case {
    const char* what;
    const char* text;
    std::optional<uint64_t> total, idle;
  } cases[] = {
      {"ten fields", "cpu  100 5 50 800 20 3 2 10 7 0\ncpu0 50 2 25 400 10 1 1 5 3 0\nintr 1 2\n", 990, 820},
      {"an old kernel's seven", "cpu  100 5 50 800 20 3 2\n", 980, 820},
      {"four: no iowait", "cpu 100 5 50 800\n", 955, 800},
      {"a CPU's line first is not the sum", "cpu0 50 2 25 400 10 1 1 5\ncpu  100 5 50 800 20 3 2 10\n", {}, {}},
      {"not a number", "cpu  100 5 x 800 20 3 2 10\n", {}, {}},
      {"too few", "cpu  100 5 50\n", {}, {}},
      {"past 64 bits", "cpu  18446744073709551615 1 0 0\n", {}, {}},
      {"empty", "", {}, {}},
  };
  for (const Case& c : cases) {
    std::optional<CpuTimes> got = parseCpuTimes(c.text);
    // Unpacked into an optional of its own, so that a refused text compares equal to a row's {}.
    EXPECT_EQ(got ? std::optional(got->total) : std::nullopt, c.total) << c.what;
    EXPECT_EQ(got ? std::optional(got->idle) : std::nullopt, c.idle) << c.what;
  }
}

TEST(FactsCpu, UsageBetweenTwoReadings) {
  struct Case {
    // Each reading is {total, idle}, both counted in ticks since boot, so only their differences
    // matter.
    CpuTimes first, second;
    std::optional<uint64_t> percent;
  } cases[] = {
      {{1000, 800}, {1100, 888}, 12},  // 12 of 100 ticks in use
      {{1000, 800}, {1200, 899}, 51},  // 50.5: halves up
      {{1000, 800}, {1100, 900}, 0},  {{1000, 800}, {1100, 800}, 100},
      {{1000, 800}, {1000, 800}, {}},  // no time passed
      {{1000, 800}, {900, 700}, {}},   // went back
      {{1000, 800}, {1100, 790}, {}},  // idle went back
      {{1000, 800}, {1100, 950}, {}},  // more idle than there was time
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpuUsagePercent(c.first, c.second), c.percent) << c.second.total << " " << c.second.idle;
  }
  EXPECT_EQ(CpuUsage::display(12), "12%");
  EXPECT_EQ(CpuUsage::display(std::nullopt), "");
}

}  // namespace
}  // namespace facts
