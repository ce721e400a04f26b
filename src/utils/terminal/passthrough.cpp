/*
 * Wraps a sequence in tmux's passthrough DCS, doubling each ESC inside so that tmux does not take
 * it for the end.
 */
#include "utils/terminal/passthrough.h"

namespace utils::terminal {

std::string tmuxPassthrough(std::string_view sequence) {
  constexpr char kEsc = '\x1b';
  std::string out = "\x1bPtmux;";
  out.reserve(out.size() + sequence.size() * 2 + 2);
  for (char c : sequence) {
    if (c == kEsc) out.push_back(kEsc);
    out.push_back(c);
  }
  out.append("\x1b\\");
  return out;
}

}  // namespace utils::terminal
