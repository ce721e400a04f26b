/*
 * Encodes bytes as Base64 chunk by chunk through one reused buffer, so the memory needed is
 * bounded by the chunk size, however long the data.
 */
#include "utils/picture/base64.h"

#include <algorithm>
#include <vector>

namespace utils::picture {

void base64Stream(std::span<const unsigned char> data, size_t chunkBytes,
                  const std::function<void(std::string_view)>& sink) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // With a multiple of 3, each chunk but the last encodes to whole groups of four, so "=" appears
  // only at the end of the joined text. 100 becomes 99.
  chunkBytes = chunkBytes < 3 ? 3 : chunkBytes - chunkBytes % 3;
  // No bigger than the text of one chunk, nor than that of all the data.
  std::vector<char> text((std::min(chunkBytes, data.size()) + 2) / 3 * 4);
  size_t pos = 0;
  while (pos < data.size()) {
    size_t n = std::min(chunkBytes, data.size() - pos);
    const unsigned char* in = data.data() + pos;
    char* o = text.data();
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
      unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
      *o++ = kAlphabet[v >> 18];
      *o++ = kAlphabet[(v >> 12) & 63];
      *o++ = kAlphabet[(v >> 6) & 63];
      *o++ = kAlphabet[v & 63];
    }
    if (i < n) {  // only the last chunk can end short
      unsigned v = in[i] << 16;
      if (i + 1 < n) v |= in[i + 1] << 8;
      *o++ = kAlphabet[v >> 18];
      *o++ = kAlphabet[(v >> 12) & 63];
      *o++ = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
      *o++ = '=';
    }
    // The view points into text, which the next round overwrites, so sink must use or copy it
    // before returning.
    sink(std::string_view(text.data(), static_cast<size_t>(o - text.data())));
    pos += n;
  }
}

}  // namespace utils::picture
