/*
 * Shrinks a picture by averaging boxes of source pixels while its rows arrive one at a time, and
 * turns a finished picture upright. fitWithin chooses the output size, RowReducer is built with
 * it, addRow takes the source rows from the top, and finish then moves the pixels out, so it is
 * called once, last. The sums cover a single output row, so they do not grow with the source's
 * height.
 */
#include "images/reduce.h"

#include <algorithm>

namespace images {

namespace {

// The first source line of output line i of out over in: the same boxes as utils::picture::fitPixels.
uint32_t boxStart(uint32_t i, uint32_t in, uint32_t out) { return static_cast<uint32_t>(uint64_t{i} * in / out); }

}  // namespace

// With most at 1024, 4000 x 3000 becomes 1024 x 768; 5000 x 2 would round down to a height of 0
// and is held at 1.
Size fitWithin(uint32_t width, uint32_t height, uint32_t most) {
  if (width == 0 || height == 0) return {};
  if (width <= most && height <= most) return {width, height};
  if (width >= height) return {most, static_cast<uint32_t>(std::max<uint64_t>(1, uint64_t{height} * most / width))};
  return {static_cast<uint32_t>(std::max<uint64_t>(1, uint64_t{width} * most / height)), most};
}

// out must not exceed in on either side, as fitWithin ensures, so that no box is empty and endRow
// never divides by zero. Five columns into two give boxes starting at 0 and 2, of widths 2 and 3.
RowReducer::RowReducer(Size in, Size out) : in_(in), out_(out), columnOf_(in.width), columnWidth_(out.width) {
  for (uint32_t x = 0; x < out.width; ++x) {
    const uint32_t begin = boxStart(x, in.width, out.width), end = boxStart(x + 1, in.width, out.width);
    for (uint32_t sx = begin; sx < end; ++sx) columnOf_[sx] = x;
    columnWidth_[x] = end - begin;
  }
  sums_.assign(size_t{out.width} * 4, 0);
  pixels_.width = out.width;
  pixels_.height = out.height;
  pixels_.rgba.assign(size_t{out.width} * out.height * 4, 0);
}

void RowReducer::addRow(const unsigned char* rgba) {
  if (row_ >= in_.height) return;
  for (uint32_t sx = 0; sx < in_.width; ++sx, rgba += 4) {
    uint64_t* s = &sums_[size_t{columnOf_[sx]} * 4];
    const uint64_t a = rgba[3];
    // Weighted by alpha so that the colour of transparent pixels does not tint the average.
    s[0] += rgba[0] * a;
    s[1] += rgba[1] * a;
    s[2] += rgba[2] * a;
    s[3] += a;
  }
  ++row_;
  ++rowsIn_;
  if (row_ == boxStart(outRow_ + 1, in_.height, out_.height)) endRow();
}

void RowReducer::endRow() {
  unsigned char* o = &pixels_.rgba[size_t{outRow_} * out_.width * 4];
  for (uint32_t x = 0; x < out_.width; ++x, o += 4) {
    uint64_t* s = &sums_[size_t{x} * 4];
    const uint64_t a = s[3], count = uint64_t{columnWidth_[x]} * rowsIn_;
    // An opaque red and a fully transparent pixel in one box give red 65025 / 255 = 255 and alpha
    // 255 / 2, rounded to 128.
    if (a > 0) {
      o[0] = static_cast<unsigned char>((s[0] + a / 2) / a);
      o[1] = static_cast<unsigned char>((s[1] + a / 2) / a);
      o[2] = static_cast<unsigned char>((s[2] + a / 2) / a);
    }
    o[3] = static_cast<unsigned char>((a + count / 2) / count);
  }
  std::fill(sums_.begin(), sums_.end(), 0);
  rowsIn_ = 0;
  ++outRow_;
}

Pixels RowReducer::finish() { return std::move(pixels_); }

Pixels oriented(Pixels pixels, unsigned orientation) {
  if (orientation < 2 || orientation > 8) return pixels;
  const uint32_t w = pixels.width, h = pixels.height;
  // 5 to 8 turn the picture a quarter: its sides change places.
  const bool turned = orientation >= 5;
  Pixels out;
  out.width = turned ? h : w;
  out.height = turned ? w : h;
  out.rgba.resize(pixels.rgba.size());
  for (uint32_t y = 0; y < out.height; ++y) {
    for (uint32_t x = 0; x < out.width; ++x) {
      // Where in the stored picture the pixel shown at (x, y) lies.
      uint32_t sx = x, sy = y;
      switch (orientation) {
        case 2:
          sx = w - 1 - x;
          break;
        case 3:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case 4:
          sy = h - 1 - y;
          break;
        case 5:
          sx = y;
          sy = x;
          break;
        // A stored 3 x 2 picture is shown as 2 x 3, and its top left pixel comes from stored (0,
        // 1), the bottom left.
        case 6:
          sx = y;
          sy = h - 1 - x;
          break;
        case 7:
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;
        case 8:
          sx = w - 1 - y;
          sy = x;
          break;
      }
      std::copy_n(&pixels.rgba[(size_t{sy} * w + sx) * 4], 4, &out.rgba[(size_t{y} * out.width + x) * 4]);
    }
  }
  return out;
}

}  // namespace images
