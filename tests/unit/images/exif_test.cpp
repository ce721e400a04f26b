#include "images/exif.h"

#include <gtest/gtest.h>

#include <string>

namespace images {
namespace {

// An APP1 payload: "Exif\0\0", a TIFF header in the byte order given, and IFD0 with the entries given (tag,
// type, value), each 12 bytes.
std::string app1(bool little, const std::vector<std::array<unsigned, 3>>& entries) {
  auto u16 = [&](unsigned v) {
    return little ? std::string{static_cast<char>(v & 255), static_cast<char>(v >> 8)}
                  : std::string{static_cast<char>(v >> 8), static_cast<char>(v & 255)};
  };
  auto u32 = [&](unsigned v) { return little ? u16(v & 0xffff) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xffff); };
  std::string s("Exif\0\0", 6);
  s += little ? "II" : "MM";
  s += u16(42) + u32(8) + u16(static_cast<unsigned>(entries.size()));
  for (const auto& [tag, type, value] : entries) s += u16(tag) + u16(type) + u32(1) + u16(value) + u16(0);
  return s + u32(0);
}

unsigned of(const std::string& s) {
  return exifOrientation({reinterpret_cast<const unsigned char*>(s.data()), s.size()});
}

TEST(ExifOrientation, Ifd0sTagInEitherByteOrder) {
  EXPECT_EQ(of(app1(true, {{0x010f, 2, 0}, {0x0112, 3, 6}})), 6u);
  EXPECT_EQ(of(app1(false, {{0x0112, 3, 8}})), 8u);
  EXPECT_EQ(of(app1(true, {{0x0110, 2, 0}})), 1u);   // none given
  EXPECT_EQ(of(app1(true, {{0x0112, 4, 6}})), 1u);   // not a SHORT
  EXPECT_EQ(of(app1(false, {{0x0112, 3, 9}})), 1u);  // no such orientation
  const std::string whole = app1(true, {{0x0112, 3, 3}});
  EXPECT_EQ(of(whole), 3u);
  for (size_t n = 0; n < whole.size() - 4; ++n) EXPECT_EQ(of(whole.substr(0, n)), 1u) << n;  // cut short
  std::string notExif = whole;
  notExif[0] = 'e';
  EXPECT_EQ(of(notExif), 1u);
  std::string wrongOrder = whole;
  wrongOrder[6] = 'I', wrongOrder[7] = 'M';
  EXPECT_EQ(of(wrongOrder), 1u);
}

}  // namespace
}  // namespace images
