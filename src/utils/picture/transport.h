// Sending a picture to the terminal in the protocol chosen for it, through tmux's passthrough when the terminal
// is outside tmux; what the protocols' encoders share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "images/decode.h"
#include "utils/picture/protocols.h"
#include "utils/picture/setup.h"

namespace utils::picture {

/// Sends chosen's picture in its protocol, columns by rows character cells from the cursor, to out.
void sendPicture(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out);

/// One whole escape sequence to the terminal, or to the one outside tmux.
void sendSequence(const Choice& chosen, const Writer& out, std::string_view sequence);

/// chosen's picture as pixels: one's own (already made no larger than any protocol draws) or the built-in one
/// decoded; nothing when it cannot be decoded.
std::optional<images::Pixels> picturePixels(const Choice& chosen);

/// chosen's picture decoded and scaled to the largest size that fits the pixels of columns by rows cells, its
/// proportions kept; nothing when it cannot be decoded.
std::optional<images::Pixels> scaledForArea(const Choice& chosen, uint64_t columns, uint64_t rows);

}  // namespace utils::picture
