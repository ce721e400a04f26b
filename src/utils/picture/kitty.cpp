/*
 * Wraps the Base64 text of a PNG in kitty graphics sequences, counting the pieces beforehand so
 * that the last can be marked.
 */
#include "utils/picture/kitty.h"

#include "utils/picture/base64.h"

namespace utils::picture {

std::string kittyImage(images::Picture png) {
  // 4096 / 4 * 3 is 3072, a multiple of 3, so base64Stream does not round it and pieces matches
  // its calls.
  constexpr size_t kChunkBytes = kKittyChunk / 4 * 3;
  const size_t pieces = (png.size() + kChunkBytes - 1) / kChunkBytes;
  size_t piece = 0;
  std::string out;
  out.reserve((png.size() + 2) / 3 * 4 + pieces * 16 + 32);
  base64Stream(png, kChunkBytes, [&](std::string_view text) {
    ++piece;
    out.append("\x1b_G");
    if (piece == 1) out.append("a=T,f=100,C=1,");
    out.append(piece < pieces ? "q=2,m=1;" : "q=2,m=0;").append(text).append("\x1b\\");
  });
  return out;
}

}  // namespace utils::picture
