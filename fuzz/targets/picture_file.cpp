// One's own picture files: any bytes decoded as PNG, JPEG, GIF or WebP by their libraries, through the glue
// around them (the kind from the first bytes, the rows made smaller, a GIF frame laid on its canvas, the EXIF
// orientation found and applied).
#include "images/picture_file.h"

#include <string>

#include "check.h"
#include "images/exif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  images::MemorySource source({data, size});
  const images::DecodeResult r = images::decodePicture(source);
  // A picture, or a reason in words: never both, never neither.
  FUZZ_CHECK(r.picture.has_value() == r.reason.empty());
  if (r.picture) {
    const images::Pixels& p = r.picture->pixels;
    FUZZ_CHECK(p.width >= 1 && p.height >= 1);
    FUZZ_CHECK(p.width <= images::kDecodedSide && p.height <= images::kDecodedSide);
    FUZZ_CHECK(p.width <= r.picture->width && p.height <= r.picture->height);
    FUZZ_CHECK(p.rgba.size() == size_t{p.width} * p.height * 4);
    FUZZ_CHECK(uint64_t{r.picture->width} * r.picture->height <= images::kMaxStreamedPixels);
    // The file kept whole is the input itself.
    FUZZ_CHECK(r.picture->file.empty() ||
               (r.picture->file.size() == size && r.picture->file.size() < images::kKeptFileBytes &&
                std::equal(r.picture->file.begin(), r.picture->file.end(), data)));
  }
  const unsigned orientation = images::exifOrientation({data, size});
  FUZZ_CHECK(orientation >= 1 && orientation <= 8);
  return 0;
}
