#include "utils/printing/picture.h"

#include "facts/distro.h"
#include "images/images.h"
#include "sys/io.h"
#include "utils/args/args.h"
#include "utils/printing/base64.h"
#include "utils/printing/printer.h"
#include "utils/printing/state.h"

namespace utils::printing {

namespace {
// DEC's save and restore cursor, ESC 7 and ESC 8, written in octal so the digit cannot extend the escape.
constexpr std::string_view kSaveCursor = "\0337";
constexpr std::string_view kRestoreCursor = "\0338";
}  // namespace

std::string getcustomizeddistro() {
  return args::options.asciiforced ? args::options.forceddistro : facts::GetDistroVariable("ID");
}

void printPicture() {
  // The cursor is saved at the end of the display and restored after the picture, so what follows lands below
  // the display whatever the terminal does with the cursor while drawing (or when it draws nothing).
  sys::out(std::string(kSaveCursor) + "\x1b[" + std::to_string(display().logoIndex()) + "A");
  images::Picture picture = images::pictureFor(getcustomizeddistro());
  // xterm.js's image add-on drops an inline image whose header lacks its size in bytes.
  sys::out("\x1b]1337;File=inline=1;size=" + std::to_string(picture.size()) + ";width=" + std::to_string(pngWidth) +
           ";height=" + std::to_string(pngHeight) + ":");
  // 12 KiB of picture is 16 KiB of text per write: far less than either picture's whole encoding, and
  // still only a dozen writes for the larger one.
  static constexpr size_t kChunk = size_t{12} * 1024;
  base64Stream(picture, kChunk, [](std::string_view text) { sys::out(text); });
  sys::out(std::string("\a") + std::string(kRestoreCursor));
}

}  // namespace utils::printing
