// Picture mode: the inline picture drawn over the reserved logo area.
#pragma once

#include <string>

namespace utils::printing {

/// The forced distribution id, else the os-release ID read again.
std::string getcustomizeddistro();

/// Moves the cursor to the first row and sends the distribution's picture as an inline image.
void printPicture();

}  // namespace utils::printing
