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

std::optional<images::Pixels> picturePixels(const Choice& chosen) {
  if (chosen.own) return chosen.own->pixels;
  return images::decodePng(images::pngFor(chosen.distro));
}

// kitty (without a cell count) and sixel draw one picture pixel to a screen pixel, so this keeps the
// proportions and sends no more than is shown.
std::optional<images::Pixels> scaledForArea(const Choice& chosen, uint64_t columns, uint64_t rows) {
  const PixelBox box =
      pictureBox(static_cast<unsigned>(columns), static_cast<unsigned>(rows), chosen.cellWidth, chosen.cellHeight);
  if (chosen.own) {
    // The size from the picture's own, not from its smaller copy's rounded proportions.
    const PixelBox size = fittedSize(chosen.own->width, chosen.own->height, box.width, box.height);
    return resized(chosen.own->pixels, size.width, size.height);
  }
  std::optional<images::Pixels> pixels = picturePixels(chosen);
  if (!pixels) return std::nullopt;
  return fitPixels(*pixels, box.width, box.height);
}

}  // namespace utils::picture
