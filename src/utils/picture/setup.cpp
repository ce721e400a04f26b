#include "utils/picture/setup.h"

#include "images/images.h"
#include "sys/config.h"
#include "utils/terminal/probe.h"

namespace utils::picture {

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
void takeCellSize(Choice& chosen, unsigned width, unsigned height) {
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

std::optional<Choice> ChoosePicture(args::PictureOption option, std::string_view id, sys::QuietTerminal& terminal) {
  Choice chosen;
  chosen.distro = id;
  if (option == args::PictureOption::none) return std::nullopt;
  const bool hasPicture = !images::pictureFor(id).empty();
  const bool onTerminal = sys::stdioIsForegroundTerminal() && sys::envOrEmpty("TERM") != "dumb";
  if (!onTerminal) {
    // Saved or piped output keeps iTerm2's sequence, an empty one included; another protocol needs a picture.
    if (option == args::PictureOption::automatic) return chosen;
    chosen.protocol = named(option);
    takeCellSize(chosen, 0, 0);
    if (!hasPicture && chosen.protocol != Protocol::iterm2) return std::nullopt;
    return chosen;
  }
  if (!hasPicture) return std::nullopt;
  if (option != args::PictureOption::automatic) {
    chosen.protocol = named(option);
    chosen.tmux = !sys::envOrEmpty("TMUX").empty();
    takeCellSize(chosen, 0, 0);
    return chosen;
  }
  if (!terminal.begin()) return std::nullopt;
  const terminal::Report report = terminal::probeTerminal();
  if (report.timedOut) return std::nullopt;
  terminal.restore(false);
  const Environment env{sys::envOrEmpty("TERM_PROGRAM"), sys::envOrEmpty("LC_TERMINAL"), sys::envOrEmpty("MLTERM"),
                        sys::envOrEmpty("KONSOLE_VERSION")};
  chosen.protocol = chooseProtocol(report.answers, env, !report.tmux);
  chosen.tmux = report.tmux;
  takeCellSize(chosen, report.answers.cellWidth, report.answers.cellHeight);
  if (chosen.protocol == Protocol::none) return std::nullopt;
  return chosen;
}

}  // namespace utils::picture
