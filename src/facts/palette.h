// The palette: eight blocks of background colour, for a look at the terminal's colours.
#pragma once

#include <string>

namespace facts {

/// The palette keyword: three blanks on each of the backgrounds 40 to 47.
std::string palette();
/// The paletteBright keyword: the same on the bright backgrounds 100 to 107.
std::string paletteBright();

}  // namespace facts
