#include "utils/printing/picture.h"

#include "data/data.h"
#include "images/images.h"
#include "sys/io.h"
#include "utils/args/args.h"
#include "utils/printing/base64.h"
#include "utils/printing/state.h"

namespace utils::printing {

std::string getcustomizeddistro() { return args::asciiforced ? args::forceddistro : data::GetDistroVariable("ID"); }

void printPicture() {
  sys::out("\x1b[" + std::to_string(logoIndex) + "A");
  sys::out("\x1b]1337;File=inline=1;width=" + std::to_string(pngWidth) + ";height=" + std::to_string(pngHeight) + ":");
  // 48 KiB of picture per write keeps the encoder's buffer small and the write count low.
  static constexpr size_t kChunk = size_t{48} * 1024;
  base64Stream(images::pictureFor(getcustomizeddistro()), kChunk, [](std::string_view text) { sys::out(text); });
  sys::out("\a\n");
}

}  // namespace utils::printing
