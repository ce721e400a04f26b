/*
 * Checks the small helpers for text and numbers: cutting out a first line, splitting fields, and
 * showing sizes, percentages and usage. The numeric tests concentrate on unit boundaries, exact
 * halves and the top of the 64-bit range. Only the last test touches the disk, in a temporary
 * directory of its own.
 */
#include "facts/common.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "sys/text.h"

namespace facts {
namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = kKiB * 1024;
constexpr uint64_t kGiB = kMiB * 1024;
constexpr uint64_t kEiB = kGiB * 1024 * 1024 * 1024;

TEST(FactsFirstLine, CutsAtTheFirstLineFeedAndTrimsBlanksAndTabs) {
  // string_view with an explicit length lets a case carry a NUL byte, which must survive as
  // ordinary text.
  struct Case {
    std::string_view text, want;
  } cases[] = {
      {"", ""},
      {"Linux", "Linux"},
      {" \tLinux \t\nsecond\n", "Linux"},
      {"\nLinux\n", ""},
      {" \t \n", ""},
      {"a  b\r\n", "a  b\r"},  // only blanks and tabs are trimmed
      {std::string_view("x\0y\n", 4), std::string_view("x\0y", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(firstLine(c.text), c.want) << '"' << c.text << '"';
  EXPECT_EQ(sys::trimBlanks(" \ta\nb\t "), "a\nb");  // trimming alone keeps line feeds inside
}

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

// The result must come from exact integer arithmetic. The two cases around kMax / 200 differ by
// one, and a double would round both to the same number. A total of 0 gives 0% instead of a
// division by zero.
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
  for (const Case& c : cases) EXPECT_EQ(percent(c.used, c.total), c.want) << c.used << " / " << c.total;
}

TEST(FactsUsage, JoinsBothSizesAndThePercentage) {
  // Each part is rounded on its own: the percentage comes from the byte counts, here 40.02, not
  // from the two rounded sizes.
  EXPECT_EQ(usage(6669180928, 16664555520), "6.21 GiB / 15.52 GiB (40%)");
  EXPECT_EQ(usage(512 * kMiB, 8 * kGiB), "512.00 MiB / 8.00 GiB (6%)");
  EXPECT_EQ(usage(0, 0), "0 B / 0 B (0%)");
  EXPECT_EQ(usage(kMax, kMax), "16.00 EiB / 16.00 EiB (100%)");
}

TEST(FactsSplitBlankFields, RunsOfBlanksAndTabsSeparate) {
  struct Case {
    const char* text;
    size_t count;
    const char* joined;  // the fields found, each followed by "|"
  } cases[] = {
      {"eth0\t00000000\t0101A8C0\t0003\t0", 3, "eth0|00000000|0101A8C0|"},
      {"  0.52  0.58\t0.59 ", 3, "0.52|0.58|0.59|"},
      {"0.52 0.58", 2, "0.52|0.58|"},
      {" \t ", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    // The array's length is the limit: the five-field line fills three entries and the rest is
    // ignored.
    std::string_view fields[3];
    // The count must hold before the loop below reads that many entries, hence ASSERT.
    ASSERT_EQ(splitBlankFields(c.text, fields), c.count) << c.text;
    std::string joined;
    for (size_t i = 0; i < c.count; ++i) joined.append(fields[i]).append("|");
    EXPECT_EQ(joined, c.joined) << c.text;
  }
}

TEST(FactsReadFirstLine, ReadsAFileAndNothingElse) {
  // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/fluffyscan-common-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/f";
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("  6.1.0-18-amd64\t\n#1 SMP\n", f);
  // Closing flushes the buffered text; before that the read below could find an empty file.
  std::fclose(f);
  EXPECT_EQ(readFirstLine(file), "6.1.0-18-amd64");
  EXPECT_EQ(readFirstLine(std::string(dir) + "/missing"), std::nullopt);
  EXPECT_EQ(readFirstLine(dir), std::nullopt);  // a directory
  // The file goes first because rmdir removes only empty directories.
  std::remove(file.c_str());
  ::rmdir(dir);
}

}  // namespace
}  // namespace facts
