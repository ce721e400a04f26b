// Picture mode: the inline picture drawn over the reserved logo area.
#pragma once

#include <string>

namespace utils::printing {

struct RunState;

/// Moves the cursor to the first row and sends the chosen distribution's picture as an inline image.
void printPicture(RunState& state);

}  // namespace utils::printing
