#include "utils/picture/kitty.h"

#include "images/decode.h"
#include "utils/picture/base64.h"
#include "utils/picture/transport.h"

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

void sendKitty(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out) {
  std::optional<images::Pixels> pixels = scaledForArea(chosen, columns, rows);
  if (!pixels) return;
  // Inside tmux the whole picture goes in one passthrough: in several, tmux may move the cursor between them
  // and kitty draws the picture elsewhere.
  sendSequence(chosen, out, kittyImage(images::encodePng(*pixels)));
}

}  // namespace utils::picture
