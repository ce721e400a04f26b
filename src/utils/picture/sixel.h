// Sixel graphics: a picture as pixels in at most 256 colours, for terminals that draw DEC's sixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "images/decode.h"
#include "utils/picture/protocols.h"

namespace utils::picture {

/// The most colours one sixel picture uses (the colour registers of xterm -ti vt340 with 256 configured).
inline constexpr size_t kSixelColours = 256;

/// A palette of at most maxColours colours for the opaque pixels (alpha 128 or more) of picture, by median cut,
/// and each pixel's index in it; transparent pixels get the index palette.size().
struct Indexed {
  std::vector<std::array<unsigned char, 3>> palette;
  std::vector<uint16_t> index;  ///< one per pixel
};
Indexed quantise(const images::Pixels& picture, size_t maxColours);

/// The sixel sequence (DCS q ... ST) that draws picture at the cursor, its size in the raster attributes, with
/// transparent pixels left as they are on the screen.
std::string sixelImage(const images::Pixels& picture);

/// chosen's picture scaled into columns by rows cells, as sixelImage's sequence.
void sendSixel(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out);

}  // namespace utils::picture
