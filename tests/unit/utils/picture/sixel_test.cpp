/*
 * Checks the two stages of sixel output: quantise reduces a picture to a palette and one index per
 * pixel, and sixelImage writes the picture as terminal text. That text is not compared byte for
 * byte; paint reads it back into a map of pixels, which is then held against the source picture.
 * An encoder may therefore order its colours and passes differently and still pass, except where a
 * test looks for a literal run.
 */
#include "utils/picture/sixel.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <set>

#include "pixels.h"

namespace utils::picture {
namespace {

using fixtures::image;

// A small sixel reader, to check what a terminal would paint: colour number per pixel, -1 where none.
struct Painted {
  uint32_t width = 0, height = 0;
  std::string header;
  std::map<int, std::array<int, 3>> colours;
  std::map<std::pair<uint32_t, uint32_t>, int> pixels;
};

// Expects the raster attributes, if present, directly after the "q", and colour definitions before
// or between the data. Unpainted pixels have no entry in the map, which is how transparency is
// recognised.
Painted paint(const std::string& s) {
  Painted out;
  size_t q = s.find('q');
  out.header = s.substr(0, q + 1);
  size_t i = q + 1;
  // Reads at i and moves it just past the digits; without a digit it returns 0 and leaves i where
  // it was.
  auto number = [&]() {
    int v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    i = static_cast<size_t>(r.ptr - s.data());
    return v;
  };
  if (s[i] == '"') {
    ++i;
    // The first two numbers are the pixel aspect ratio and are dropped; width and height follow.
    number(), ++i, number(), ++i;
    out.width = static_cast<uint32_t>(number());
    ++i;
    out.height = static_cast<uint32_t>(number());
  }
  int colour = 0;
  uint32_t x = 0, top = 0;
  while (i < s.size() && s[i] != '\x1b') {
    char c = s[i];
    if (c == '#') {
      ++i;
      colour = number();
      // A bare "#1" only selects a colour, while "#1;2;100;0;0" also defines it. The loop skips
      // one semicolon before each number, giving v = {2, 100, 0, 0}; v[0] names the colour system,
      // and the other three are kept as percentages.
      if (s[i] == ';') {
        std::array<int, 4> v{};
        for (int& n : v) ++i, n = number();
        out.colours[colour] = {v[1], v[2], v[3]};
      }
    } else if (c == '$') {
      // Returns to the left edge of the same band, so a further colour can be laid over the
      // columns already passed.
      x = 0, ++i;
    } else if (c == '-') {
      // Moves down one band, which is six rows high.
      x = 0, top += 6, ++i;
    } else {
      // A data character holds six vertical pixels as its code minus 63, lowest bit on top: "~" is
      // 126 - 63 = 63, all six, and "?" is 0, a blank column. After "!" and a count, the character
      // that follows is repeated.
      int repeat = 1;
      if (c == '!') ++i, repeat = number(), c = s[i];
      for (int r = 0; r < repeat; ++r, ++x)
        for (int bit = 0; bit < 6; ++bit)
          if ((c - 63) & (1 << bit)) out.pixels[{x, top + static_cast<uint32_t>(bit)}] = colour;
      ++i;
    }
  }
  EXPECT_EQ(s.substr(i), "\x1b\\");
  return out;
}

TEST(Quantise, AtMostTheColoursAskedAndTransparentPixelsLeftOut) {
  // A gradient of 64 x 64 distinct colours, a transparent corner.
  images::Pixels p = image(64, 64, [](uint32_t x, uint32_t y) {
    return std::array<unsigned char, 4>{static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 4), 90,
                                        static_cast<unsigned char>(x < 8 && y < 8 ? 0 : 255)};
  });
  Indexed q = quantise(p, 256);
  EXPECT_EQ(q.palette.size(), 256u);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      // One index per pixel, row by row. The value palette.size() is one past the last colour and
      // marks a transparent pixel, so it must be tested before it is used to look up a colour.
      uint16_t i = q.index[y * 64 + x];
      if (x < 8 && y < 8) {
        EXPECT_EQ(i, q.palette.size());
        continue;
      }
      ASSERT_LT(i, q.palette.size());
      // Each pixel's colour is near its own: 3840 colours in 256 boxes.
      EXPECT_NEAR(q.palette[i][0], x * 4, 24);
      EXPECT_NEAR(q.palette[i][1], y * 4, 24);
    }
  // Few colours are kept exactly.
  Indexed two = quantise(image(3, 3,
                               [](uint32_t x, uint32_t) {
                                 return x == 1 ? std::array<unsigned char, 4>{10, 20, 30, 255}
                                               : std::array<unsigned char, 4>{200, 100, 0, 255};
                               }),
                         256);
  ASSERT_EQ(two.palette.size(), 2u);
  std::set<std::array<unsigned char, 3>> colours(two.palette.begin(), two.palette.end());
  EXPECT_EQ(colours, (std::set<std::array<unsigned char, 3>>{{10, 20, 30}, {200, 100, 0}}));
  // Without an opaque pixel there is nothing to build a colour from, so the palette stays empty.
  EXPECT_TRUE(
      quantise(image(2, 2, [](uint32_t, uint32_t) { return std::array<unsigned char, 4>{}; }), 256).palette.empty());
}

TEST(SixelImage, PaintsEveryOpaquePixelInItsColourAndNothingElse) {
  // 13 rows: two whole bands and one of a single row; a transparent column on the right.
  const uint32_t w = 5, h = 13;
  // The order of the tests matters: the transparent column comes first, then red diagonals through
  // all bands, then blue from row 10 on. Bands two and three thus mix colours and need several
  // passes.
  auto at = [](uint32_t x, uint32_t y) {
    if (x == 4) return std::array<unsigned char, 4>{0, 0, 0, 0};
    if ((x + y) % 3 == 0) return std::array<unsigned char, 4>{255, 0, 0, 255};
    if (y > 9) return std::array<unsigned char, 4>{0, 0, 255, 255};
    return std::array<unsigned char, 4>{255, 255, 255, 255};
  };
  std::string s = sixelImage(image(w, h, at));
  Painted p = paint(s);
  EXPECT_EQ(p.header, "\x1bP0;1;0q");
  EXPECT_EQ(p.width, w);
  EXPECT_EQ(p.height, h);
  EXPECT_EQ(p.colours.size(), 3u);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      auto c = at(x, y);
      auto it = p.pixels.find({x, y});
      if (c[3] == 0) {
        EXPECT_EQ(it, p.pixels.end()) << x << "," << y;
        continue;
      }
      ASSERT_NE(it, p.pixels.end()) << x << "," << y;
      // Sixel colours are percentages, rounded to the nearest: 255 gives (25500 + 127) / 255 =
      // 100.
      std::array<int, 3> want{(c[0] * 100 + 127) / 255, (c[1] * 100 + 127) / 255, (c[2] * 100 + 127) / 255};
      EXPECT_EQ(p.colours[it->second], want) << x << "," << y;
    }
  // Nothing painted below the picture.
  for (const auto& [xy, colour] : p.pixels) EXPECT_LT(xy.second, h);
}

TEST(SixelImage, RunsOfOneSixelAreShortened) {
  std::string s = sixelImage(image(40, 6, [](uint32_t, uint32_t) {
    return std::array<unsigned char, 4>{0, 0, 0, 255};
  }));
  // Six black rows fill one band, so each of the 40 columns is the same "~" and the row collapses
  // into a single repeat.
  EXPECT_NE(s.find("#0!40~"), std::string::npos) << s;
}

}  // namespace
}  // namespace utils::picture
