// Sending a picture to the terminal in the protocol chosen for it: iTerm2's inline image, kitty's graphics or
// sixel, through tmux's passthrough when the terminal is outside tmux.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "utils/picture/setup.h"

namespace utils::picture {

/// Where the terminal's text goes, one call per write.
using Writer = std::function<void(std::string_view text)>;

/// Sends the picture of distribution id as chosen says, columns by rows character cells from the cursor, to out.
void sendPicture(const Choice& chosen, std::string_view id, uint64_t columns, uint64_t rows, const Writer& out);

}  // namespace utils::picture
