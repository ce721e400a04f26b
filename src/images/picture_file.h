// Picture files of one's own: PNG, JPEG, GIF and WebP, told apart by their first bytes and decoded by their
// libraries (libpng, libjpeg-turbo, giflib, libwebp) into pixels no larger than any protocol draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "images/decode.h"
#include "images/source.h"

namespace images {

/// The most pixels a decoded picture keeps on a side: the most any protocol draws.
inline constexpr uint32_t kDecodedSide = 1024;
/// The most pixels a picture decoded row by row may declare (a JPEG, a PNG that is not interlaced): the rows
/// are made smaller as they come, so this bounds the time, not the memory.
inline constexpr uint64_t kMaxStreamedPixels = uint64_t{1} << 28;
/// The most pixels of a picture decoded whole (an interlaced PNG, a GIF, a WebP): 64 MiB of RGBA.
inline constexpr uint64_t kMaxWholePixels = uint64_t{1} << 24;
/// The most bytes the coefficients of a progressive JPEG, which libjpeg holds whole, may take.
inline constexpr uint64_t kMaxCoefficientBytes = uint64_t{96} << 20;
/// Why a file of more than sys::kFileLimit bytes is not read.
inline constexpr std::string_view kTooLarge = "larger than 64 MiB";
/// A PNG or JPEG file smaller than this is kept whole, for the protocol that takes the file itself.
inline constexpr size_t kKeptFileBytes = size_t{512} * 1024;

/// A picture file decoded.
struct Decoded {
  Pixels pixels;       ///< fitted within kDecodedSide, its proportions kept, never enlarged
  uint32_t width = 0;  ///< the picture's own size, as it is shown (turned by its orientation)
  uint32_t height = 0;
  std::string_view format;          ///< "PNG", "JPEG", "GIF" or "WebP"
  std::vector<unsigned char> file;  ///< the file whole when it is a PNG or JPEG under kKeptFileBytes
};

/// The picture, or why there is none in plain words ("truncated", "not a picture (PNG, JPEG, GIF or WebP)").
struct DecodeResult {
  std::optional<Decoded> picture;
  std::string reason;
};

/// Decodes the picture source holds, of the kind its first bytes tell.
DecodeResult decodePicture(Source& source);

/// "W x H pixels is more than LIMIT", and " for " what when what is given.
std::string tooManyPixels(uint64_t width, uint64_t height, uint64_t limit, std::string_view what = {});
/// Why a library stopped: source's failure to read, "truncated" when it asked for more than there is, else
/// "damaged " followed by what (the format and the library's words).
std::string failedBecause(const Source& source, std::string_view what);

}  // namespace images
