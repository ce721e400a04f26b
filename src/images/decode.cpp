/*
 * Converts between PNG bytes and 8-bit RGBA pixels in memory through libpng's simplified API, both
 * ways with rows packed and no padding between them.
 */
#include "images/decode.h"

#include <png.h>

namespace images {

std::optional<Pixels> decodePng(Picture png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return std::nullopt;
  // Replaces the format read from the header, so libpng converts every PNG to RGBA; PNG_IMAGE_SIZE
  // depends on it, giving 24 bytes for 2 x 3.
  image.format = PNG_FORMAT_RGBA;
  Pixels pixels;
  pixels.width = image.width;
  pixels.height = image.height;
  pixels.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return pixels;
}

std::vector<unsigned char> encodePng(const Pixels& pixels) {
  std::vector<unsigned char> out;
  // libpng gets no buffer length, so a short rgba would be read past its end; size_t keeps the
  // product from wrapping at 32 bits.
  if (pixels.width == 0 || pixels.height == 0 || pixels.rgba.size() != size_t{pixels.width} * pixels.height * 4)
    return out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = pixels.width;
  image.height = pixels.height;
  image.format = PNG_FORMAT_RGBA;
  // Made for one run's terminal, not to be kept: speed over size.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // The first call tells the size, the second writes.
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.rgba.data(), 0, nullptr) == 0) return out;
  out.resize(size);
  if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels.rgba.data(), 0, nullptr) == 0) {
    out.clear();
    return out;
  }
  // The second call leaves in size the bytes it wrote.
  out.resize(size);
  return out;
}

}  // namespace images
