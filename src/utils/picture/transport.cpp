#include "utils/picture/transport.h"

#include <optional>
#include <string>

#include "images/decode.h"
#include "images/images.h"
#include "utils/picture/base64.h"
#include "utils/picture/kitty.h"
#include "utils/picture/scale.h"
#include "utils/picture/sixel.h"
#include "utils/terminal/answers.h"

namespace utils::picture {

namespace {

// One whole escape sequence to the terminal, or to the one outside tmux.
void sendSequence(const Choice& chosen, const Writer& out, std::string_view sequence) {
  if (chosen.tmux) {
    out(terminal::tmuxPassthrough(sequence));
  } else {
    out(sequence);
  }
}

std::string inlineImageHeader(images::Picture picture, uint64_t columns, uint64_t rows) {
  // xterm.js's image add-on drops an inline image whose header lacks its size in bytes.
  return "\x1b]1337;File=inline=1;size=" + std::to_string(picture.size()) + ";width=" + std::to_string(columns) +
         ";height=" + std::to_string(rows) + ":";
}

void sendInlineImage(const Choice& chosen, images::Picture picture, uint64_t columns, uint64_t rows,
                     const Writer& out) {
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

// The picture scaled to the largest size that fits the area's pixels: kitty (without a cell count) and sixel
// draw one picture pixel to a screen pixel, so this keeps the proportions and sends no more than is shown.
std::optional<images::Pixels> scaledForArea(const Choice& chosen, images::Picture png, uint64_t columns,
                                            uint64_t rows) {
  std::optional<images::Pixels> pixels = images::decodePng(png);
  if (!pixels) return std::nullopt;
  const PixelBox box =
      pictureBox(static_cast<unsigned>(columns), static_cast<unsigned>(rows), chosen.cellWidth, chosen.cellHeight);
  return fitPixels(*pixels, box.width, box.height);
}

void sendKitty(const Choice& chosen, images::Picture png, uint64_t columns, uint64_t rows, const Writer& out) {
  std::optional<images::Pixels> pixels = scaledForArea(chosen, png, columns, rows);
  if (!pixels) return;
  // Inside tmux the whole picture goes in one passthrough: in several, tmux may move the cursor between them
  // and kitty draws the picture elsewhere.
  sendSequence(chosen, out, kittyImage(images::encodePng(*pixels)));
}

void sendSixel(const Choice& chosen, images::Picture png, uint64_t columns, uint64_t rows, const Writer& out) {
  std::optional<images::Pixels> pixels = scaledForArea(chosen, png, columns, rows);
  if (!pixels) return;
  sendSequence(chosen, out, sixelImage(*pixels));
}

}  // namespace

void sendPicture(const Choice& chosen, std::string_view id, uint64_t columns, uint64_t rows, const Writer& out) {
  switch (chosen.protocol) {
    case Protocol::kitty:
      sendKitty(chosen, images::pngFor(id), columns, rows, out);
      break;
    case Protocol::sixel:
      sendSixel(chosen, images::pngFor(id), columns, rows, out);
      break;
    case Protocol::iterm2:
    case Protocol::none:
      sendInlineImage(chosen, images::pictureFor(id), columns, rows, out);
      break;
  }
}

}  // namespace utils::picture
