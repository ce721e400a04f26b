#include "utils/picture/iterm2.h"

#include <string>

#include "images/images.h"
#include "utils/picture/base64.h"
#include "utils/picture/transport.h"

namespace utils::picture {

namespace {

std::string inlineImageHeader(images::Picture picture, uint64_t columns, uint64_t rows) {
  // xterm.js's image add-on drops an inline image whose header lacks its size in bytes.
  return "\x1b]1337;File=inline=1;size=" + std::to_string(picture.size()) + ";width=" + std::to_string(columns) +
         ";height=" + std::to_string(rows) + ":";
}

}  // namespace

void sendInlineImage(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out) {
  const images::Picture picture = images::pictureFor(chosen.distro);
  // 12 KiB of picture is 16 KiB of text per write: far less than either picture's whole encoding, and
  // still only a dozen writes for the larger one.
  static constexpr size_t kChunk = size_t{12} * 1024;
  if (!chosen.tmux) {
    out(inlineImageHeader(picture, columns, rows));
    base64Stream(picture, kChunk, out);
    out("\a");
    return;
  }
  // Passthrough carries one sequence whole.
  std::string sequence = inlineImageHeader(picture, columns, rows);
  base64Stream(picture, kChunk, [&](std::string_view text) { sequence.append(text); });
  sequence.push_back('\a');
  sendSequence(chosen, out, sequence);
}

}  // namespace utils::picture
