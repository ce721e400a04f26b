// kitty's graphics protocol: a PNG file sent in pieces and placed over an area of cells.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "images/images.h"

namespace utils::picture {

/// The most Base64 text one kitty graphics sequence carries.
inline constexpr size_t kKittyChunk = 4096;

/// Hands sink, one whole sequence at a time, the kitty graphics sequences that draw png (f=100) over columns x
/// rows cells from the cursor: a=T, the cursor left in place (C=1), the file's Base64 text in pieces of at most
/// kKittyChunk characters, m=1 on every piece but the last, and q=2 on each, so the terminal sends no answer.
void kittySequences(images::Picture png, uint64_t columns, uint64_t rows,
                    const std::function<void(std::string_view)>& sink);

}  // namespace utils::picture
