// The picture step's preparation: which protocol this run draws with, decided before the logo is chosen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "images/picture_file.h"
#include "sys/tty.h"
#include "utils/picture/protocols.h"
#include "utils/picture/symbols.h"

namespace utils::picture {

/// A character cell in pixels when neither the terminal nor TIOCGWINSZ tells: DejaVu Sans Mono at 11 points
/// is 9 x 19 in xterm and 9 x 18 in kitty.
inline constexpr unsigned kDefaultCellWidth = 9;
inline constexpr unsigned kDefaultCellHeight = 19;

/// How this run draws its picture.
struct Choice {
  std::string distro;                          ///< the distribution whose picture is drawn
  std::shared_ptr<const images::Decoded> own;  ///< one's own picture ("--image="), drawn in place of distro's
  const Protocol* protocol = &pipeProtocol();
  bool tmux = false;                       ///< the picture goes through tmux's passthrough
  unsigned cellWidth = kDefaultCellWidth;  ///< pixels, for the picture's size on the screen
  unsigned cellHeight = kDefaultCellHeight;
  SymbolColours colours = SymbolColours::indexed256;  ///< for the picture drawn with text
  /// The display goes to a terminal: the picture is placed by the screen lines the rows take there.
  bool onScreen = false;
  unsigned startColumn = 1;        ///< where the display's first row begins, from 1, as the terminal reported it
  std::vector<unsigned> rowLines;  ///< the screen lines each display row took, once known; one each where not
};
/// Decides how picture mode draws, for the picture of distribution id, by the "--picture=" option. With standard
/// output a terminal (TERM not "dumb") and "--picture=auto" it asks the terminal, through standard input or
/// /dev/tty (sys::TerminalLink), keeping it quiet meanwhile; when the terminal does not answer in time, it stays
/// quiet, so that the run's end drops answers that come by then. To a pipe or a file, auto is iTerm2's sequence,
/// which any terminal may ignore. A terminal that draws no graphics protocol, cannot be asked or does not answer in
/// time gets the picture in symbols. Nothing when nothing is to be drawn ("--picture=none", no picture for id on a
/// terminal): the run is then as without "--usepng". own, when given, is the picture drawn in place of id's.
std::optional<Choice> ChoosePicture(PictureOption option, std::string_view id,
                                    std::shared_ptr<const images::Decoded> own, sys::Terminal& terminal);

}  // namespace utils::picture
