// Pictures drawn for the picture tests, pixel by pixel.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "images/decode.h"

namespace utils::picture::fixtures {

/// A w x h RGBA picture whose pixel at (x, y) is at(x, y).
inline images::Pixels image(uint32_t w, uint32_t h,
                            const std::function<std::array<unsigned char, 4>(uint32_t, uint32_t)>& at) {
  images::Pixels p{w, h, std::vector<unsigned char>(size_t{w} * h * 4)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      auto c = at(x, y);
      std::copy(c.begin(), c.end(), &p.rgba[(size_t{y} * w + x) * 4]);
    }
  return p;
}

}  // namespace utils::picture::fixtures
