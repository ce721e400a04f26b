// iTerm2's inline images: the picture file itself, which the terminal scales into the cells given.
#pragma once

#include <cstdint>

#include "utils/picture/protocols.h"

namespace utils::picture {

/// The OSC 1337 sequence that carries chosen's picture file whole, columns by rows cells, in Base64 (an empty
/// one for an id without a picture).
void sendInlineImage(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out);

}  // namespace utils::picture
