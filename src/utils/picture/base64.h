// Streaming Base64 (standard alphabet, "=" padding, no line breaks).
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

namespace utils::picture {

/// Encodes data, handing the text to sink in pieces of at most chunkBytes*4/3 characters; chunkBytes
/// is rounded down to a multiple of 3 (at least 3).
void base64Stream(std::span<const unsigned char> data, size_t chunkBytes,
                  const std::function<void(std::string_view)>& sink);

}  // namespace utils::picture
