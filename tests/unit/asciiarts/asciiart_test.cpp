/*
 * Checks the logos by their measurements rather than by their full text: byte sizes, colour
 * placeholders, row counts and widths after splitLogo. It also pins which names select the Alpine
 * logo and that GetAscii leaves no placeholder behind.
 */
#include "asciiarts/asciiart.h"

#include <gtest/gtest.h>

#include "utils/printing/logo.h"

namespace asciiarts {
namespace {

// Counts occurrences of what; the search resumes one byte further on, so overlapping ones count
// too.
size_t count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Art, AlpineFigures) {
  EXPECT_EQ(Alpine.size(), 85u);
  EXPECT_EQ(count(Alpine, "{BLUE}"), 1u);
  auto rows = utils::printing::splitLogo(GetAscii("Alpine"));
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], "");
  for (size_t i = 6; i < 9; ++i) EXPECT_EQ(rows[i], "") << i;
  for (size_t i = 1; i < 6; ++i) {
    size_t cps = 0;
    // Counts code points: UTF-8 continuation bytes have the form 10xxxxxx and are skipped.
    for (unsigned char c : rows[i]) cps += (c & 0xC0) != 0x80;
    EXPECT_GE(cps, 12u) << i;
    EXPECT_LE(cps, 17u) << i;
  }
  // One row carries two letters of two bytes each: 16 code points in 18 bytes.
  size_t wide = 0;
  // Adds 1 for a row of 18 bytes with two 0xC3 lead bytes, and 0 otherwise.
  for (const auto& row : rows) wide += row.size() == 18 && count(row, "\xC3") == 2;
  EXPECT_EQ(wide, 1u);
  EXPECT_EQ(utils::printing::measureLogo(rows), 19);
}

TEST(Art, UnknownFigures) {
  EXPECT_EQ(unknown.size(), 150u);
  EXPECT_GE(count(unknown, "{WHITE}"), 1u);
  EXPECT_GE(count(unknown, "{YELLOW}"), 1u);
  auto rows = utils::printing::splitLogo(GetAscii("anything"));
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[7], "");
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_GE(rows[i].size(), 9u) << i;
    EXPECT_LE(rows[i].size(), 15u) << i;
  }
  EXPECT_EQ(utils::printing::measureLogo(rows), 17);
}

TEST(Art, SelectionIsExactAndPlaceholdersAreRemoved) {
  struct Case {
    std::string_view id;
    bool alpine;
  };
  // Only these two spellings match; another case, a trailing blank or a longer name gives the
  // unknown logo.
  for (auto [id, alpine] : {Case{"Alpine", true}, Case{"alpine", true}, Case{"ALPINE", false}, Case{"alpinE", false},
                            Case{"alpine ", false}, Case{"alpine-linux", false}, Case{"", false}}) {
    EXPECT_EQ(GetAsciiInternal(id), alpine ? Alpine : unknown) << "id '" << id << "'";
  }
  // "x" selects the unknown logo, so both drawings are searched for leftover braces.
  for (const char* id : {"Alpine", "x"}) {
    std::string art = GetAscii(id);
    EXPECT_EQ(art.find('{'), std::string::npos) << id;
  }
}

}  // namespace
}  // namespace asciiarts
