#include "utils/printing/picture.h"

#include "facts/distro.h"
#include "images/decode.h"
#include "images/images.h"
#include "utils/args/args.h"
#include "utils/picture/kitty.h"
#include "utils/picture/setup.h"
#include "utils/picture/sixel.h"
#include "utils/printing/base64.h"
#include "utils/printing/state.h"
#include "utils/terminal/answers.h"

namespace utils::printing {

namespace {
// DEC's save and restore cursor, ESC 7 and ESC 8, written in octal so the digit cannot extend the escape.
constexpr std::string_view kSaveCursor = "\0337";
constexpr std::string_view kRestoreCursor = "\0338";

// One whole escape sequence to the terminal, or to the one outside tmux.
void sendSequence(RunState& state, std::string_view sequence) {
  if (state.picture.tmux) {
    state.display.write(terminal::tmuxPassthrough(sequence));
  } else {
    state.display.write(sequence);
  }
}

std::string inlineImageHeader(images::Picture picture) {
  // xterm.js's image add-on drops an inline image whose header lacks its size in bytes.
  return "\x1b]1337;File=inline=1;size=" + std::to_string(picture.size()) + ";width=" + std::to_string(pngWidth) +
         ";height=" + std::to_string(pngHeight) + ":";
}

void sendInlineImage(RunState& state, images::Picture picture) {
  // 12 KiB of picture is 16 KiB of text per write: far less than either picture's whole encoding, and
  // still only a dozen writes for the larger one.
  static constexpr size_t kChunk = size_t{12} * 1024;
  if (!state.picture.tmux) {
    state.display.write(inlineImageHeader(picture));
    base64Stream(picture, kChunk, [&](std::string_view text) { state.display.write(text); });
    state.display.write("\a");
    return;
  }
  // Passthrough carries one sequence whole.
  std::string sequence = inlineImageHeader(picture);
  base64Stream(picture, kChunk, [&](std::string_view text) { sequence.append(text); });
  sequence.push_back('\a');
  sendSequence(state, sequence);
}

void sendSixel(RunState& state, images::Picture png) {
  std::optional<images::Pixels> pixels = images::decodePng(png);
  if (!pixels) return;
  const picture::Choice& c = state.picture;
  sendSequence(state, picture::sixelImage(picture::fitPixels(*pixels, static_cast<uint32_t>(pngWidth * c.cellWidth),
                                                             static_cast<uint32_t>(pngHeight * c.cellHeight))));
}

}  // namespace

std::string getcustomizeddistro(RunState& state) {
  const args::Options& o = state.options;
  return state.context.pictureDistro(o.asciiforced ? std::optional(o.forceddistro) : std::nullopt);
}

void printPicture(RunState& state) {
  // The cursor is saved at the end of the display and restored after the picture, so what follows lands below
  // the display whatever the terminal does with the cursor while drawing (or when it draws nothing).
  state.display.write(std::string(kSaveCursor) + "\x1b[" + std::to_string(state.display.logoIndex()) + "A");
  const std::string id = getcustomizeddistro(state);
  switch (state.picture.protocol) {
    case picture::Protocol::kitty:
      picture::kittySequences(images::pngFor(id), pngWidth, pngHeight,
                              [&](std::string_view sequence) { sendSequence(state, sequence); });
      break;
    case picture::Protocol::sixel:
      sendSixel(state, images::pngFor(id));
      break;
    case picture::Protocol::iterm2:
    case picture::Protocol::none:
      sendInlineImage(state, images::pictureFor(id));
      break;
  }
  state.display.write(kRestoreCursor);
}

}  // namespace utils::printing
