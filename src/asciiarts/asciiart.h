// The built-in logo art.
#pragma once

#include <string>
#include <string_view>

namespace asciiarts {

extern const std::string_view Alpine;   ///< art for the ids "Alpine" and "alpine"
extern const std::string_view unknown;  ///< art for every other id

/// The art for distroID as stored, colour placeholders included.
std::string_view GetAsciiInternal(std::string_view distroID);

/// The art for distroID with its colour placeholders removed.
std::string GetAscii(std::string_view distroID);

}  // namespace asciiarts
