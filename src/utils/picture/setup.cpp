#include "utils/picture/setup.h"

#include "images/images.h"
#include "sys/config.h"
#include "utils/picture/scale.h"
#include "utils/terminal/probe.h"

namespace utils::picture {

namespace {

// The cell size the terminal gave, else TIOCGWINSZ's, else the default; a size past belief counts as none.
void takeCellSize(Choice& chosen, unsigned width, unsigned height) {
  if (!plausibleCell(width, height)) {
    sys::CellPixels cell = sys::cellPixelsFromWindowSize();
    width = cell.width;
    height = cell.height;
  }
  if (plausibleCell(width, height)) {
    chosen.cellWidth = width;
    chosen.cellHeight = height;
  }
}

// The colours symbols are drawn in; the environment tells of the terminal only outside tmux.
SymbolColours coloursHere(std::string_view version, bool trustEnvironment) {
  bool known = false;
  for (const char* name : {"XTERM_VERSION", "KITTY_WINDOW_ID", "VTE_VERSION", "KONSOLE_VERSION"})
    known = known || !sys::envOrEmpty(name).empty();
  return symbolColours({sys::envOrEmpty("TERM"), sys::envOrEmpty("COLORTERM"), version, trustEnvironment && known,
                        !sys::envOrEmpty("STY").empty()});
}

}  // namespace

std::optional<Choice> ChoosePicture(PictureOption option, std::string_view id,
                                    std::shared_ptr<const images::Decoded> own, sys::Terminal& terminal) {
  using Mode = PictureOption::Mode;
  Choice chosen;
  chosen.distro = id;
  chosen.own = std::move(own);
  if (option.mode == Mode::none) return std::nullopt;
  const bool hasPicture = chosen.own || !images::pictureFor(id).empty();
  const sys::TerminalAccess access =
      sys::envOrEmpty("TERM") == "dumb" ? sys::TerminalAccess::none : terminal.link.open();
  if (access == sys::TerminalAccess::none) {
    // Saved or piped output keeps iTerm2's sequence, an empty one included; another protocol needs a picture.
    if (option.mode == Mode::automatic) return chosen;
    chosen.protocol = option.protocol;
    chosen.colours = coloursHere({}, true);
    takeCellSize(chosen, 0, 0);
    if (!hasPicture && !chosen.protocol->sendsEmpty) return std::nullopt;
    return chosen;
  }
  if (!hasPicture) return std::nullopt;
  chosen.onScreen = true;
  const bool tmuxSet = !sys::envOrEmpty("TMUX").empty();
  chosen.colours = coloursHere({}, !tmuxSet);
  if (option.mode == Mode::named) {
    chosen.protocol = option.protocol;
    chosen.tmux = tmuxSet;
    takeCellSize(chosen, 0, 0);
    return chosen;
  }
  const Environment env{sys::envOrEmpty("TERM_PROGRAM"), sys::envOrEmpty("LC_TERMINAL"), sys::envOrEmpty("MLTERM"),
                        sys::envOrEmpty("KONSOLE_VERSION")};
  // A terminal that cannot be asked (no controlling terminal, a background job) is seen as one that did not
  // answer: what needs no answer, text, is drawn.
  if (access != sys::TerminalAccess::askable || !terminal.quiet.begin(terminal.link.fd())) {
    chosen.protocol = chooseProtocol(Seen{terminal::Answers{}, env, false, false});
    if (chosen.protocol == nullptr) return std::nullopt;
    takeCellSize(chosen, 0, 0);
    return chosen;
  }
  const terminal::Report report = terminal::probeTerminal(terminal.link.fd());
  // A terminal that did not answer in time stays quiet until the run ends, which drops what comes meanwhile.
  if (!report.timedOut) terminal.quiet.restore(false);
  if (!report.answers.positions.empty()) chosen.startColumn = report.answers.positions.front().column;
  chosen.protocol = chooseProtocol(Seen{report.answers, env, !report.tmux, !report.timedOut});
  if (chosen.protocol == nullptr) return std::nullopt;
  chosen.tmux = report.tmux;
  if (!report.timedOut) chosen.colours = coloursHere(report.answers.version, !report.tmux && !tmuxSet);
  takeCellSize(chosen, report.answers.cellWidth, report.answers.cellHeight);
  return chosen;
}

}  // namespace utils::picture
