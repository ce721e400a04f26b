// The picture's size on the screen: the pixel box of the logo area, and the picture scaled into it.
#pragma once

#include <cstdint>

#include "images/decode.h"

namespace utils::picture {

/// A character cell's side in pixels outside these bounds is not believed (a terminal's or TIOCGWINSZ's).
inline constexpr unsigned kMinCellSide = 2;
inline constexpr unsigned kMaxCellSide = 512;
/// The most pixels a drawn picture has on a side, whatever the cells: a 12-cell area of 85-pixel cells, and a
/// raster of at most 4 MiB of pixels.
inline constexpr uint32_t kMaxPictureSide = 1024;

/// True when both sides are within kMinCellSide to kMaxCellSide.
bool plausibleCell(unsigned width, unsigned height);

struct PixelBox {
  uint32_t width = 0;
  uint32_t height = 0;
};
/// The pixels of columns x rows cells of cellWidth x cellHeight, each side at most kMaxPictureSide.
PixelBox pictureBox(unsigned columns, unsigned rows, unsigned cellWidth, unsigned cellHeight);

/// The largest size that fits width x height pixels with the proportions of a picture of pictureWidth x
/// pictureHeight; each side at least 1.
PixelBox fittedSize(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t width, uint32_t height);

/// picture scaled to width x height pixels (each new pixel the average of the old ones it covers, weighted by
/// their opacity).
images::Pixels resized(const images::Pixels& picture, uint32_t width, uint32_t height);

/// picture scaled to the largest size that fits width x height pixels with its proportions kept (resized to
/// fittedSize).
images::Pixels fitPixels(const images::Pixels& picture, uint32_t width, uint32_t height);

}  // namespace utils::picture
