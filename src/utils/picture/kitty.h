// kitty's graphics protocol: a PNG file sent in pieces and drawn at the cursor at its own pixel size.
#pragma once

#include <cstdint>
#include <string>

#include "images/images.h"
#include "utils/picture/protocols.h"

namespace utils::picture {

/// The most Base64 text one kitty graphics sequence carries.
inline constexpr size_t kKittyChunk = 4096;

/// The kitty graphics sequences that draw png (f=100) at the cursor, one picture pixel to a screen pixel: a=T,
/// the cursor left in place (C=1), the file's Base64 text in pieces of at most kKittyChunk characters, m=1 on
/// every piece but the last, and q=2 on each, so the terminal sends no answer. No cell count is given: kitty
/// 0.26 stretches a picture to fill the cells it is given.
std::string kittyImage(images::Picture png);

/// chosen's picture scaled into columns by rows cells and made into a PNG, as kittyImage's sequences.
void sendKitty(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out);

}  // namespace utils::picture
