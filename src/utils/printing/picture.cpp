#include "utils/printing/picture.h"

#include <numeric>

#include "sys/utf8.h"
#include "utils/picture/transport.h"
#include "utils/printing/state.h"

namespace utils::printing {

namespace {
// DEC's save and restore cursor, ESC 7 and ESC 8, written in octal so the digit cannot extend the escape.
constexpr std::string_view kSaveCursor = "\0337";
constexpr std::string_view kRestoreCursor = "\0338";

std::string up(uint64_t lines) { return lines == 0 ? std::string() : "\x1b[" + std::to_string(lines) + "A"; }

// The first code points of row, as many as the logo area is wide: the text beside it stays as it is.
std::string_view clipped(std::string_view row, uint64_t width) {
  size_t i = 0, count = 0;
  while (i < row.size() && count < width) {
    i += sys::nextSequence(row.substr(i)).length;
    ++count;
  }
  return row.substr(0, i);
}

// The art, on those of the first rows whose lines are still on the screen; lines[i] is what row i took, and the
// cursor is below them all.
std::string artOnScreen(const std::vector<std::string>& art, const std::vector<unsigned>& lines, unsigned screenRows,
                        uint64_t width) {
  uint64_t above = std::accumulate(lines.begin(), lines.end(), uint64_t{0});
  std::string out;
  bool first = true;
  for (size_t i = 0; i < lines.size() && i < art.size(); ++i) {
    if (above < screenRows) {
      out.append(first ? up(above) : "\r\x1b[" + std::to_string(lines[i - 1]) + "B");
      out.append(clipped(art[i], width));
      first = false;
    }
    above -= lines[i];
  }
  return out;
}

}  // namespace

void printPicture(RunState& state) {
  if (state.pictureDrawn) return;
  // The cursor is saved at the end of the display and restored after the picture, so what follows lands below
  // the display whatever the terminal does with the cursor while drawing (or when it draws nothing).
  state.display.write(std::string(kSaveCursor) + "\x1b[" + std::to_string(state.display.logoIndex()) + "A");
  picture::sendPicture(*state.picture, state.options.pictureSize.columns, state.options.pictureSize.rows,
                       [&](std::string_view text) { state.display.write(text); });
  state.display.write(kRestoreCursor);
}

void printPictureOnScreen(RunState& state) {
  state.pictureDrawn = true;
  const std::vector<unsigned>& lines = state.display.screen()->rows();
  const uint64_t above = std::accumulate(lines.begin(), lines.end(), uint64_t{0});
  if (above >= state.screenRows) {
    // The first row has scrolled off the screen, and a picture cannot begin above it: the art, where its rows
    // are still to be seen.
    const uint64_t width = state.options.pictureSize.columns + 1;
    state.display.write(std::string(kSaveCursor) + artOnScreen(state.art, lines, state.screenRows, width) +
                        std::string(kRestoreCursor));
    return;
  }
  state.display.write(std::string(kSaveCursor) + up(above));
  state.picture->rowLines = lines;
  picture::sendPicture(*state.picture, state.options.pictureSize.columns, state.options.pictureSize.rows,
                       [&](std::string_view text) { state.display.write(text); });
  state.display.write(kRestoreCursor);
}

}  // namespace utils::printing
