// Pictures decoded to pixels, for protocols that take pixels rather than a picture file.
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

}  // namespace images
