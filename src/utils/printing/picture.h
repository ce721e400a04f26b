// Picture mode: the inline picture drawn over the reserved logo area.
#pragma once

#include <string>

namespace utils::printing {

struct RunState;

/// The forced distribution id, else the os-release ID, read again the first time the run asks and kept for it.
std::string getcustomizeddistro(RunState& state);

/// Moves the cursor to the first row and sends the distribution's picture as an inline image.
void printPicture(RunState& state);

}  // namespace utils::printing
