// Pictures as pixels: decoded, to be scaled for the screen, and encoded again for protocols that take a file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "images/images.h"

namespace images {

/// A picture as 8-bit RGBA pixels, row by row from the top.
struct Pixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<unsigned char> rgba;  ///< width * height * 4 bytes
};

/// The pixels of a PNG file, by libpng; nothing when it is not one or is damaged.
std::optional<Pixels> decodePng(Picture png);

/// pixels as an 8-bit RGBA PNG file, by libpng; empty when there are none or libpng fails.
std::vector<unsigned char> encodePng(const Pixels& pixels);

}  // namespace images
