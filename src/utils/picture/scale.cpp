/*
 * Turns a cell area into a bounded pixel box and scales RGBA pictures by averaging areas.
 * fitPixels takes its size from fittedSize and hands it to resized. A zero side gives an empty
 * size, then an empty picture, with no error raised.
 */
#include "utils/picture/scale.h"

#include <algorithm>

namespace utils::picture {

bool plausibleCell(unsigned width, unsigned height) {
  return width >= kMinCellSide && width <= kMaxCellSide && height >= kMinCellSide && height <= kMaxCellSide;
}

PixelBox pictureBox(unsigned columns, unsigned rows, unsigned cellWidth, unsigned cellHeight) {
  // Multiplied in 64 bits so the product cannot wrap before the cap: 12 columns of 100 pixels make
  // 1200, cut to 1024.
  return {static_cast<uint32_t>(std::min<uint64_t>(uint64_t{columns} * cellWidth, kMaxPictureSide)),
          static_cast<uint32_t>(std::min<uint64_t>(uint64_t{rows} * cellHeight, kMaxPictureSide))};
}

PixelBox fittedSize(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t width, uint32_t height) {
  if (pictureWidth == 0 || pictureHeight == 0 || width == 0 || height == 0) return {};
  // The larger scale that keeps both sides within bounds.
  const uint64_t byWidth = uint64_t{pictureHeight} * width, byHeight = uint64_t{pictureWidth} * height;
  // Cross products compare the scales without fractions: 200x100 into 50x50 gives 5000 <= 10000,
  // so width binds and height is 5000 / 200 = 25.
  if (byWidth <= byHeight) return {width, static_cast<uint32_t>(std::max<uint64_t>(1, byWidth / pictureWidth))};
  return {static_cast<uint32_t>(std::max<uint64_t>(1, byHeight / pictureHeight)), height};
}

images::Pixels fitPixels(const images::Pixels& picture, uint32_t width, uint32_t height) {
  const PixelBox size = fittedSize(picture.width, picture.height, width, height);
  return resized(picture, size.width, size.height);
}

images::Pixels resized(const images::Pixels& picture, uint32_t width, uint32_t height) {
  images::Pixels out;
  if (picture.width == 0 || picture.height == 0 || width == 0 || height == 0) return out;
  out.width = width;
  out.height = height;
  out.rgba.assign(size_t{out.width} * out.height * 4, 0);
  for (uint32_t y = 0; y < out.height; ++y) {
    const uint32_t y0 = static_cast<uint32_t>(uint64_t{y} * picture.height / out.height);
    // When enlarging, both bounds can round to the same row; y0 + 1 keeps one source row, so count
    // is never 0.
    const uint32_t y1 = std::max(y0 + 1, static_cast<uint32_t>(uint64_t{y + 1} * picture.height / out.height));
    for (uint32_t x = 0; x < out.width; ++x) {
      const uint32_t x0 = static_cast<uint32_t>(uint64_t{x} * picture.width / out.width);
      const uint32_t x1 = std::max(x0 + 1, static_cast<uint32_t>(uint64_t{x + 1} * picture.width / out.width));
      uint64_t r = 0, g = 0, b = 0, a = 0;
      for (uint32_t sy = y0; sy < y1; ++sy) {
        const unsigned char* p = &picture.rgba[(size_t{sy} * picture.width + x0) * 4];
        for (uint32_t sx = x0; sx < x1; ++sx, p += 4) {
          // Weighting by opacity keeps the hidden colour of transparent pixels out of the average.
          r += uint64_t{p[0]} * p[3];
          g += uint64_t{p[1]} * p[3];
          b += uint64_t{p[2]} * p[3];
          a += p[3];
        }
      }
      unsigned char* o = &out.rgba[(size_t{y} * out.width + x) * 4];
      const uint64_t count = uint64_t{y1 - y0} * (x1 - x0);
      // Fully transparent areas keep the zeros from assign, avoiding a division by 0.
      if (a > 0) {
        o[0] = static_cast<unsigned char>((r + a / 2) / a);
        o[1] = static_cast<unsigned char>((g + a / 2) / a);
        o[2] = static_cast<unsigned char>((b + a / 2) / a);
      }
      // Half the divisor rounds to nearest: alphas 255 and 0 give (255 + 1) / 2 = 128.
      o[3] = static_cast<unsigned char>((a + count / 2) / count);
    }
  }
  return out;
}

}  // namespace utils::picture
