#include "utils/picture/transport.h"

#include "images/images.h"
#include "utils/picture/scale.h"
#include "utils/terminal/passthrough.h"

namespace utils::picture {

void sendPicture(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out) {
  chosen.protocol->send(chosen, columns, rows, out);
}

void sendSequence(const Choice& chosen, const Writer& out, std::string_view sequence) {
  if (chosen.tmux) {
    out(terminal::tmuxPassthrough(sequence));
  } else {
    out(sequence);
  }
}

// kitty (without a cell count) and sixel draw one picture pixel to a screen pixel, so this keeps the
// proportions and sends no more than is shown.
std::optional<images::Pixels> scaledForArea(const Choice& chosen, uint64_t columns, uint64_t rows) {
  std::optional<images::Pixels> pixels = images::decodePng(images::pngFor(chosen.distro));
  if (!pixels) return std::nullopt;
  const PixelBox box =
      pictureBox(static_cast<unsigned>(columns), static_cast<unsigned>(rows), chosen.cellWidth, chosen.cellHeight);
  return fitPixels(*pixels, box.width, box.height);
}

}  // namespace utils::picture
