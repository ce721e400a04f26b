#include "images/decode.h"

#include <gtest/gtest.h>

namespace images {
namespace {

TEST(EncodePng, DecodesBackToTheSamePixels) {
  // Odd sizes and every kind of alpha, so that no row padding or premultiplication goes unseen.
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{1, 1}, {3, 7}, {108, 115}}) {
    Pixels p{w, h, std::vector<unsigned char>(size_t{w} * h * 4)};
    for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<unsigned char>(i * 37 + i / 5);
    const std::vector<unsigned char> png = encodePng(p);
    ASSERT_FALSE(png.empty()) << w << "x" << h;
    std::optional<Pixels> back = decodePng(png);
    ASSERT_TRUE(back) << w << "x" << h;
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->rgba, p.rgba) << w << "x" << h;
  }
}

TEST(EncodePng, NothingForNoPixelsOrAWrongBuffer) {
  EXPECT_TRUE(encodePng(Pixels{}).empty());
  EXPECT_TRUE(encodePng(Pixels{2, 2, std::vector<unsigned char>(15)}).empty());
}

}  // namespace
}  // namespace images
