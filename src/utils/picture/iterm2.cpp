#include "utils/picture/iterm2.h"

#include <algorithm>
#include <string>
#include <vector>

#include "images/images.h"
#include "images/picture_file.h"
#include "utils/picture/base64.h"
#include "utils/picture/scale.h"
#include "utils/picture/transport.h"

namespace utils::picture {

namespace {

std::string inlineImageHeader(images::Picture picture, uint64_t columns, uint64_t rows) {
  // xterm.js's image add-on drops an inline image whose header lacks its size in bytes.
  return "\x1b]1337;File=inline=1;size=" + std::to_string(picture.size()) + ";width=" + std::to_string(columns) +
         ";height=" + std::to_string(rows) + ":";
}

// One's own picture as a file: itself when it is a PNG or JPEG under 512 KiB, else a PNG of it made here, scaled
// into the area and halved until it is under 512 KiB, so its Base64 text stays within the 1 MiB that tmux passes.
std::vector<unsigned char> ownFile(const Choice& chosen, uint64_t columns, uint64_t rows) {
  if (!chosen.own->file.empty()) return chosen.own->file;
  std::optional<images::Pixels> pixels = scaledForArea(chosen, columns, rows);
  std::vector<unsigned char> png;
  while (pixels) {
    png = images::encodePng(*pixels);
    if (png.size() < images::kKeptFileBytes || (pixels->width == 1 && pixels->height == 1)) break;
    pixels = fitPixels(*pixels, std::max<uint32_t>(1, pixels->width / 2), std::max<uint32_t>(1, pixels->height / 2));
  }
  return png;
}

}  // namespace

void sendInlineImage(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out) {
  std::vector<unsigned char> made;
  if (chosen.own) made = ownFile(chosen, columns, rows);
  const images::Picture picture = chosen.own ? images::Picture(made) : images::pictureFor(chosen.distro);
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
