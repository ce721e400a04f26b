/*
 * Checks the steps that size a picture for the terminal: whether a reported cell size is
 * believable, how many pixels an area of cells covers, and how a picture is resampled to fit such
 * a box. Sources are drawn with fixtures::image, so the expected sizes and colours can be worked
 * out by hand.
 */
#include "utils/picture/scale.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "pixels.h"

namespace utils::picture {
namespace {

using fixtures::image;

TEST(PlausibleCell, TwoTo512PixelsASide) {
  struct Case {
    unsigned w, h;
    bool plausible;
  };
  for (const Case& c :
       {Case{9, 19, true}, Case{2, 2, true}, Case{512, 512, true}, Case{1, 19, false}, Case{9, 1, false},
        Case{0, 0, false}, Case{513, 19, false}, Case{9, 800, false}, Case{3000, 3000, false}}) {
    EXPECT_EQ(plausibleCell(c.w, c.h), c.plausible) << c.w << "x" << c.h;
  }
}

// The area is 12 x 12 cells, so cells of 9 x 19 give 108 x 228 pixels. Each side is capped by
// itself: with cells of 10 x 512 the width stays 120 while the height, 6144 uncapped, stops at
// kMaxPictureSide.
TEST(PictureBox, TheAreasPixelsBoundedOnEachSide) {
  struct Case {
    unsigned cw, ch;
    uint32_t w, h;
  };
  for (const Case& c : {Case{9, 19, 108, 228}, Case{9, 18, 108, 216}, Case{85, 85, 1020, 1020},
                        Case{512, 512, kMaxPictureSide, kMaxPictureSide}, Case{10, 512, 120, kMaxPictureSide}}) {
    PixelBox box = pictureBox(12, 12, c.cw, c.ch);
    EXPECT_EQ(box.width, c.w) << c.cw << "x" << c.ch;
    EXPECT_EQ(box.height, c.h) << c.cw << "x" << c.ch;
  }
}

TEST(FitPixels, KeepsTheProportionsWithinTheBox) {
  struct Case {
    uint32_t w, h, boxW, boxH, wantW, wantH;
  };
  // The tighter side sets the scale: 456 x 486 in 108 x 228 is bound by width, and 486 * 108 / 456
  // is about 115. Small pictures are enlarged, and a side that would shrink to nothing, as in 1000
  // x 1, stays at one pixel.
  const Case cases[] = {
      {456, 486, 108, 228, 108, 115},  // the arch picture in xterm's 9 x 19 cells
      {480, 480, 108, 216, 108, 108}, {480, 480, 240, 120, 120, 120}, {4, 4, 8, 8, 8, 8}, {1000, 1, 10, 10, 10, 1},
  };
  for (const Case& c : cases) {
    images::Pixels out =
        fitPixels(image(c.w, c.h, [](uint32_t, uint32_t) { return std::array<unsigned char, 4>{}; }), c.boxW, c.boxH);
    EXPECT_EQ(out.width, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(out.height, c.wantH) << c.w << "x" << c.h;
    EXPECT_EQ(out.rgba.size(), size_t{out.width} * out.height * 4);
  }
}

TEST(FitPixels, AveragesWeightedByOpacity) {
  // Left half opaque red, right half transparent green: one pixel, red at half opacity.
  images::Pixels p = image(2, 1, [](uint32_t x, uint32_t) {
    return x == 0 ? std::array<unsigned char, 4>{255, 0, 0, 255} : std::array<unsigned char, 4>{0, 255, 0, 0};
  });
  // Weighted by alpha, red is (255 * 255 + 0 * 0) / 255 = 255 and the invisible green adds
  // nothing; an unweighted mean would tint the edge. Alpha itself is the plain mean, 127.5,
  // rounded up to 128.
  images::Pixels out = fitPixels(p, 1, 1);
  ASSERT_EQ(out.rgba.size(), 4u);
  EXPECT_EQ(out.rgba[0], 255);
  EXPECT_EQ(out.rgba[1], 0);
  EXPECT_EQ(out.rgba[3], 128);
}

}  // namespace
}  // namespace utils::picture
