#pragma once

#include <cstddef>
#include <string_view>

namespace sys {

/// Number of Unicode code points in text; each byte that is not part of a valid UTF-8 sequence counts as one.
size_t codePointCount(std::string_view text);

/// The UTF-8 sequence at the start of a text: its length in bytes and whether it is well formed (no overlong
/// form, no surrogate, nothing above U+10FFFF). An ill-formed one is its maximal subpart, the longest prefix
/// that could have begun a well-formed sequence (at least one byte): what one U+FFFD replaces.
struct Utf8Sequence {
  size_t length;
  bool valid;
};
Utf8Sequence nextSequence(std::string_view text);

}  // namespace sys
