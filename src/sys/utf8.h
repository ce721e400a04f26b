#pragma once

#include <cstddef>
#include <string_view>

namespace sys {

/// Number of Unicode code points in text; each byte that is not part of a valid UTF-8 sequence counts as one.
size_t codePointCount(std::string_view text);

}  // namespace sys
