// The size of the inline picture that picture mode draws over the reserved logo area.
#pragma once

#include <cstdint>

namespace utils::printing {

inline constexpr uint64_t pngWidth = 12;   ///< inline picture width, in character cells
inline constexpr uint64_t pngHeight = 12;  ///< inline picture height, in character cells

}  // namespace utils::printing
