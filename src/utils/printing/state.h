// The run state: the one value that holds what a run has decided and shown so far. app::run owns it and passes
// it down by reference; nothing of it is process-wide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "facts/context.h"
#include "utils/args/args.h"
#include "utils/picture/setup.h"
#include "utils/printing/colors.h"
#include "utils/printing/printer.h"

namespace utils::printing {

/// One run's options, colour table, picture choice, sources of facts and display.
struct RunState {
  /// A run that writes its display to out and its diagnostics to diagnostics.
  RunState(Sink out, Sink diagnostics) : display(std::move(out), std::move(diagnostics), colors, options) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  args::Options options;
  ColorTable colors;
  std::optional<picture::Choice> picture;  ///< how picture mode draws; none without it, or when nothing can be drawn
  /// On a terminal: its height in rows, and the logo the display has without picture mode, shown instead of the
  /// picture when the display's first row has left the screen before the picture could be drawn.
  unsigned screenRows = 0;
  std::vector<std::string> art;
  bool pictureDrawn = false;  ///< drawn where the logo column ended, on the screen
  facts::Context context;
  Display display;  ///< styled by colors and options above
};

}  // namespace utils::printing
