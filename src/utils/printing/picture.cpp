#include "utils/printing/picture.h"

#include "facts/distro.h"
#include "images/decode.h"
#include "images/images.h"
#include "utils/args/args.h"
#include "utils/picture/kitty.h"
#include "utils/picture/setup.h"
#include "utils/picture/sixel.h"
#include "utils/printing/base64.h"
#include "utils/printing/printer.h"
#include "utils/printing/state.h"
#include "utils/terminal/answers.h"

namespace utils::printing {

namespace {
// DEC's save and restore cursor, ESC 7 and ESC 8, written in octal so the digit cannot extend the escape.
constexpr std::string_view kSaveCursor = "\0337";
constexpr std::string_view kRestoreCursor = "\0338";

// One whole escape sequence to the terminal, or to the one outside tmux.
void sendSequence(std::string_view sequence) {
  if (picture::chosen.tmux) {
    display().write(terminal::tmuxPassthrough(sequence));
  } else {
    display().write(sequence);
  }
}

std::string inlineImageHeader(images::Picture picture) {
  // xterm.js's image add-on drops an inline image whose header lacks its size in bytes.
  return "\x1b]1337;File=inline=1;size=" + std::to_string(picture.size()) + ";width=" + std::to_string(pngWidth) +
         ";height=" + std::to_string(pngHeight) + ":";
}

void sendInlineImage(images::Picture picture) {
  // 12 KiB of picture is 16 KiB of text per write: far less than either picture's whole encoding, and
  // still only a dozen writes for the larger one.
  static constexpr size_t kChunk = size_t{12} * 1024;
  if (!picture::chosen.tmux) {
    display().write(inlineImageHeader(picture));
    base64Stream(picture, kChunk, [](std::string_view text) { display().write(text); });
    display().write("\a");
    return;
  }
  // Passthrough carries one sequence whole.
  std::string sequence = inlineImageHeader(picture);
  base64Stream(picture, kChunk, [&](std::string_view text) { sequence.append(text); });
  sequence.push_back('\a');
  sendSequence(sequence);
}

void sendSixel(images::Picture png) {
  std::optional<images::Pixels> pixels = images::decodePng(png);
  if (!pixels) return;
  const picture::Choice& c = picture::chosen;
  sendSequence(picture::sixelImage(picture::fitPixels(*pixels, static_cast<uint32_t>(pngWidth * c.cellWidth),
                                                      static_cast<uint32_t>(pngHeight * c.cellHeight))));
}

}  // namespace

std::string getcustomizeddistro() {
  return args::options.asciiforced ? args::options.forceddistro : facts::GetDistroVariable("ID");
}

void printPicture() {
  // The cursor is saved at the end of the display and restored after the picture, so what follows lands below
  // the display whatever the terminal does with the cursor while drawing (or when it draws nothing).
  display().write(std::string(kSaveCursor) + "\x1b[" + std::to_string(display().logoIndex()) + "A");
  const std::string id = getcustomizeddistro();
  switch (picture::chosen.protocol) {
    case picture::Protocol::kitty:
      picture::kittySequences(images::pngFor(id), pngWidth, pngHeight, sendSequence);
      break;
    case picture::Protocol::sixel:
      sendSixel(images::pngFor(id));
      break;
    case picture::Protocol::iterm2:
    case picture::Protocol::none:
      sendInlineImage(images::pictureFor(id));
      break;
  }
  display().write(kRestoreCursor);
}

}  // namespace utils::printing
