// Asking the terminal the display goes to what it draws.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "utils/terminal/answers.h"

namespace utils::terminal {

/// How long the terminal has to answer. Terminals answer in 0.1 to 32 ms (kitty takes 121 ms for the very first
/// answer while it starts), so this is for slow links: one of up to about 800 ms still gets its picture. The
/// wait ends at the DA1 answer; a terminal that never answers costs this much, and then gets no picture.
inline constexpr std::chrono::milliseconds kAnswerLimit{1000};

/// What the probe learnt.
struct Report {
  Answers answers;        ///< the terminal's answers; inside tmux, those of the terminal outside it
  bool tmux = false;      ///< the answers came through tmux's passthrough (so must any picture)
  bool timedOut = false;  ///< DA1 did not come back in time: a late answer may still be on its way
};

/// tmux's allow-passthrough value as `tmux show-options -pqvA allow-passthrough` prints it: whether a
/// passthrough reaches the terminal outside; nothing when the text is not a value tmux 3.3 or later gives
/// (an older tmux, which passes everything through, prints none).
std::optional<bool> passthroughAllowed(std::string_view optionValue);

/// Asks the terminal on fd: its kitty graphics support (between two cursor position queries, and what it
/// printed of the query is erased), XTVERSION, its cell size and DA1. Inside tmux (XTVERSION names it, or TMUX
/// is set and XTVERSION goes unanswered) asks tmux whether passthrough is on, and when it may be, asks again
/// through passthrough for the terminal outside. With TMUX set the first exchange leaves out the kitty query,
/// and a terminal that then answers for itself is asked a second time with it. The terminal must be quiet
/// (sys::QuietTerminal) meanwhile.
Report probeTerminal(int fd);

}  // namespace utils::terminal
