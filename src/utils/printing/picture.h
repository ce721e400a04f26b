// Picture mode: the inline picture drawn over the reserved logo area.
#pragma once

#include <string>

namespace utils::printing {

struct RunState;

/// At the display's end, unless already drawn on the screen: moves the cursor up by the rows begun and sends the
/// chosen distribution's picture.
void printPicture(RunState& state);
/// Where the logo column's last row has ended on a terminal: moves the cursor up by the screen lines the rows
/// took, to the first row, and sends the picture there; when that row has left the screen, writes the art on the
/// rows still on it instead.
void printPictureOnScreen(RunState& state);

}  // namespace utils::printing
