#include "utils/picture/kitty.h"

#include <string>

#include "utils/picture/base64.h"

namespace utils::picture {

void kittySequences(images::Picture png, uint64_t columns, uint64_t rows,
                    const std::function<void(std::string_view)>& sink) {
  constexpr size_t kChunkBytes = kKittyChunk / 4 * 3;
  const size_t pieces = (png.size() + kChunkBytes - 1) / kChunkBytes;
  size_t piece = 0;
  std::string sequence;
  base64Stream(png, kChunkBytes, [&](std::string_view text) {
    ++piece;
    sequence.assign("\x1b_G");
    if (piece == 1) {
      sequence.append("a=T,f=100,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",C=1,");
    }
    sequence.append(piece < pieces ? "q=2,m=1;" : "q=2,m=0;").append(text).append("\x1b\\");
    sink(sequence);
  });
}

}  // namespace utils::picture
