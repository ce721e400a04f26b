// Logo and row bookkeeping of the two-column display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace utils::printing {

extern std::vector<std::string> logoLines;  ///< rows of the logo column
extern int64_t logoWidth;                   ///< width of the logo cell, in code points
extern uint64_t logoIndex;                  ///< rows begun so far, and so the index of the next logo row
extern bool isInProgressLine;               ///< a row has begun and not yet ended
extern const uint64_t pngWidth;             ///< inline picture width, in character cells
extern const uint64_t pngHeight;            ///< inline picture height, in character cells

}  // namespace utils::printing
