#include "images/exif.h"

#include <cstdint>
#include <cstring>

namespace images {

unsigned exifOrientation(std::span<const unsigned char> app1) {
  constexpr unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0};
  if (app1.size() < sizeof kExif || std::memcmp(app1.data(), kExif, sizeof kExif) != 0) return 1;
  // A TIFF header: "II" (little-endian) or "MM", 42, then the offset of IFD0 from the header's start.
  const std::span<const unsigned char> tiff = app1.subspan(sizeof kExif);
  if (tiff.size() < 8) return 1;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
  auto u16 = [&](size_t at) -> uint32_t {
    return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
  };
  auto u32 = [&](size_t at) -> uint64_t {
    return little ? u16(at) | uint64_t{u16(at + 2)} << 16 : uint64_t{u16(at)} << 16 | u16(at + 2);
  };
  if (u16(2) != 42) return 1;
  const uint64_t ifd = u32(4);
  if (ifd + 2 > tiff.size()) return 1;
  const uint32_t entries = u16(ifd);
  for (uint32_t i = 0; i < entries; ++i) {
    // 12 bytes an entry: tag, type, count, value (a SHORT sits in the value's first two bytes).
    const uint64_t entry = ifd + 2 + uint64_t{i} * 12;
    if (entry + 12 > tiff.size()) return 1;
    if (u16(entry) == 0x0112) {
      const uint32_t value = u16(entry + 2) == 3 ? u16(entry + 8) : 0;
      return value >= 1 && value <= 8 ? value : 1;
    }
  }
  return 1;
}

}  // namespace images
