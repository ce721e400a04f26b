// Asking the terminal on standard input and output what it draws.
#pragma once

#include <chrono>

#include "utils/terminal/answers.h"

namespace utils::terminal {

/// How long the terminal has to answer. Terminals answer in 0.1 to 32 ms (kitty takes 121 ms for the very first
/// answer while it starts); one that never answers costs this much once, and then gets no picture.
inline constexpr std::chrono::milliseconds kAnswerLimit{200};

/// What the probe learnt.
struct Report {
  Answers answers;        ///< the terminal's answers; inside tmux, those of the terminal outside it
  bool tmux = false;      ///< the answers came through tmux's passthrough (so must any picture)
  bool timedOut = false;  ///< DA1 did not come back in time: a late answer may still be on its way
};

/// Asks the terminal: its kitty graphics support, XTVERSION, its cell size and DA1. Inside tmux (XTVERSION
/// names it, or TMUX is set and XTVERSION goes unanswered) asks again, through passthrough, for the terminal
/// outside. The terminal must be quiet (sys::QuietTerminal) meanwhile.
Report probeTerminal();

}  // namespace utils::terminal
