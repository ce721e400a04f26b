/*
 * Checks the steps that make a decoded picture smaller and upright: choosing the size, averaging
 * rows into it, and turning it by its EXIF orientation. The expected sizes and turned pixels are
 * written out by hand, while the row reducer is compared with the scaler that works on a whole
 * picture.
 */
#include "images/reduce.h"

#include <gtest/gtest.h>

#include "../utils/picture/pixels.h"
#include "utils/picture/scale.h"

namespace images {
namespace {

using utils::picture::fixtures::image;

TEST(FitWithin, KeepsProportionsAndNeverEnlarges) {
  struct Case {
    uint32_t w, h, most;
    Size want;
  };
  // The shorter side is rounded down but kept at 1 or more: 4000 * 1024 / 6000 is 682.67, giving
  // 682, and 100000 x 1 gives 1024 x 1. A picture with an empty side gives 0 x 0.
  const Case cases[] = {
      {6000, 4000, 1024, {1024, 682}},
      {4000, 6000, 1024, {682, 1024}},
      {300, 200, 1024, {300, 200}},
      {1024, 1024, 1024, {1024, 1024}},
      {100000, 1, 1024, {1024, 1}},
      {1, 100000, 1024, {1, 1024}},
      {0, 5, 1024, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(fitWithin(c.w, c.h, c.most), c.want) << c.w << "x" << c.h;
}

TEST(RowReducer, GivesWhatTheWholePictureScaledGives) {
  // Row by row, the same boxes and opacity weighting as scaling the picture held whole.
  const Pixels in = image(257, 131, [](uint32_t x, uint32_t y) {
    // Where x + y divides by 3 the opacity is x, from clear to solid, so colours averaged without
    // weighting would differ.
    return std::array<unsigned char, 4>{static_cast<unsigned char>(x * 7 + y), static_cast<unsigned char>(x ^ y),
                                        static_cast<unsigned char>(y * 3),
                                        static_cast<unsigned char>((x + y) % 3 ? 255 : x)};
  });
  // 257 and 131 are prime, so apart from the full size and the single pixel, the boxes cut through
  // source pixels.
  for (Size out : {Size{257, 131}, Size{100, 51}, Size{1, 1}, Size{256, 2}, Size{3, 130}}) {
    RowReducer reducer({in.width, in.height}, out);
    // Every row is added, top to bottom, before finish is called.
    for (uint32_t y = 0; y < in.height; ++y) reducer.addRow(&in.rgba[size_t{y} * in.width * 4]);
    const Pixels got = reducer.finish();
    const Pixels want = utils::picture::resized(in, out.width, out.height);
    EXPECT_EQ(got.width, out.width);
    EXPECT_EQ(got.height, out.height);
    // Compared byte for byte, so both ways have to round alike.
    EXPECT_EQ(got.rgba, want.rgba) << out.width << "x" << out.height;
  }
}

TEST(Oriented, TurnsAndMirrorsAsExifMeansIt) {
  // A 3 x 2 picture, each pixel its own number: 0 1 2 / 3 4 5. Then as the eight orientations show it.
  const Pixels p = image(3, 2, [](uint32_t x, uint32_t y) {
    return std::array<unsigned char, 4>{static_cast<unsigned char>(y * 3 + x), 0, 0, 255};
  });
  struct Case {
    unsigned orientation;
    uint32_t w, h;
    std::vector<unsigned char> shown;
  };
  // Orientations 5 to 8 swap the sides. For 6, a quarter turn clockwise, the left column read
  // upwards, 3 0, becomes the top row. 9 is no orientation and leaves the picture as it was.
  const Case cases[] = {
      {1, 3, 2, {0, 1, 2, 3, 4, 5}}, {2, 3, 2, {2, 1, 0, 5, 4, 3}}, {3, 3, 2, {5, 4, 3, 2, 1, 0}},
      {4, 3, 2, {3, 4, 5, 0, 1, 2}}, {5, 2, 3, {0, 3, 1, 4, 2, 5}}, {6, 2, 3, {3, 0, 4, 1, 5, 2}},
      {7, 2, 3, {5, 2, 4, 1, 3, 0}}, {8, 2, 3, {2, 5, 1, 4, 0, 3}}, {9, 3, 2, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    const Pixels got = oriented(p, c.orientation);
    EXPECT_EQ(got.width, c.w) << c.orientation;
    EXPECT_EQ(got.height, c.h) << c.orientation;
    std::vector<unsigned char> shown;
    // The pixel's number is in red, the first of its four bytes.
    for (size_t i = 0; i < got.rgba.size(); i += 4) shown.push_back(got.rgba[i]);
    EXPECT_EQ(shown, c.shown) << c.orientation;
  }
}

}  // namespace
}  // namespace images
