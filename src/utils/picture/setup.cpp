#include "utils/picture/setup.h"

#include "images/images.h"
#include "sys/config.h"
#include "utils/args/args.h"
#include "utils/terminal/probe.h"

namespace utils::picture {

Choice chosen;

namespace {

Protocol named(args::PictureOption option) {
  switch (option) {
    case args::PictureOption::kitty:
      return Protocol::kitty;
    case args::PictureOption::sixel:
      return Protocol::sixel;
    case args::PictureOption::iterm2:
      return Protocol::iterm2;
    default:
      return Protocol::none;
  }
}

// The cell size the terminal gave, else TIOCGWINSZ's, else the default.
void takeCellSize(unsigned width, unsigned height) {
  if (width == 0 || height == 0) {
    sys::CellPixels cell = sys::cellPixelsFromWindowSize();
    width = cell.width;
    height = cell.height;
  }
  if (width > 0 && height > 0) {
    chosen.cellWidth = width;
    chosen.cellHeight = height;
  }
}

}  // namespace

bool ChoosePicture(std::string_view id, sys::QuietTerminal& terminal) {
  chosen = Choice{};
  if (args::options.picture == args::PictureOption::none) return false;
  const bool hasPicture = !images::pictureFor(id).empty();
  const bool onTerminal = sys::stdioIsForegroundTerminal() && sys::envOrEmpty("TERM") != "dumb";
  if (!onTerminal) {
    // Saved or piped output keeps iTerm2's sequence, an empty one included; another protocol needs a picture.
    if (args::options.picture == args::PictureOption::automatic) return true;
    chosen.protocol = named(args::options.picture);
    takeCellSize(0, 0);
    return hasPicture || chosen.protocol == Protocol::iterm2;
  }
  if (!hasPicture) return false;
  if (args::options.picture != args::PictureOption::automatic) {
    chosen.protocol = named(args::options.picture);
    chosen.tmux = !sys::envOrEmpty("TMUX").empty();
    takeCellSize(0, 0);
    return true;
  }
  if (!terminal.begin()) return false;
  const terminal::Report report = terminal::probeTerminal();
  if (report.timedOut) return false;
  terminal.restore(false);
  const Environment env{sys::envOrEmpty("TERM_PROGRAM"), sys::envOrEmpty("LC_TERMINAL"), sys::envOrEmpty("MLTERM"),
                        sys::envOrEmpty("KONSOLE_VERSION")};
  chosen.protocol = chooseProtocol(report.answers, env, !report.tmux);
  chosen.tmux = report.tmux;
  takeCellSize(report.answers.cellWidth, report.answers.cellHeight);
  return chosen.protocol != Protocol::none;
}

}  // namespace utils::picture
