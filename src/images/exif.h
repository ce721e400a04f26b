// The one EXIF value a picture's display needs: how the camera was held, read by libexif.
#pragma once

#include <span>

namespace images {

/// The orientation (1 to 8) in a JPEG's APP1 segment (its payload from "Exif\0\0" on): IFD0's tag 0x0112 in
/// either byte order; 1, as stored, when the segment is not EXIF, is cut short or holds another value.
unsigned exifOrientation(std::span<const unsigned char> app1);

}  // namespace images
