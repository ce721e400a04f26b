// Sending to the terminal outside tmux: a sequence tmux would otherwise take for its own, or drop.
#pragma once

#include <string>
#include <string_view>

namespace utils::terminal {

/// sequence wrapped in tmux's passthrough (DCS "tmux;", every ESC inside doubled, ST), for the terminal
/// outside tmux.
std::string tmuxPassthrough(std::string_view sequence);

}  // namespace utils::terminal
