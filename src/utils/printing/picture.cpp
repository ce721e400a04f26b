#include "utils/printing/picture.h"

#include "utils/picture/transport.h"
#include "utils/printing/state.h"

namespace utils::printing {

namespace {
// DEC's save and restore cursor, ESC 7 and ESC 8, written in octal so the digit cannot extend the escape.
constexpr std::string_view kSaveCursor = "\0337";
constexpr std::string_view kRestoreCursor = "\0338";

}  // namespace

void printPicture(RunState& state) {
  // The cursor is saved at the end of the display and restored after the picture, so what follows lands below
  // the display whatever the terminal does with the cursor while drawing (or when it draws nothing).
  state.display.write(std::string(kSaveCursor) + "\x1b[" + std::to_string(state.display.logoIndex()) + "A");
  picture::sendPicture(*state.picture, pngWidth, pngHeight, [&](std::string_view text) { state.display.write(text); });
  state.display.write(kRestoreCursor);
}

}  // namespace utils::printing
