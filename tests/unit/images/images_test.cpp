/*
 * Checks the embedded pictures straight from their bytes, with no image decoder. Small helpers
 * read big-endian numbers, text and checksums out of a picture. One test walks the chunks of the
 * PNG and another the segments of the JPEG, each step taking the next offset from the length just
 * read. The last test looks pictures up by id.
 */
#include "images/images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace images {
namespace {

uint32_t be32(Picture p, size_t at) {
  return uint32_t{p[at]} << 24 | uint32_t{p[at + 1]} << 16 | uint32_t{p[at + 2]} << 8 | uint32_t{p[at + 3]};
}
uint32_t be16(Picture p, size_t at) { return uint32_t{p[at]} << 8 | uint32_t{p[at + 1]}; }
std::string text(Picture p, size_t at, size_t n) { return {reinterpret_cast<const char*>(p.data() + at), n}; }

// CRC-32 as PNG defines it, one bit at a time: the register starts as all ones and is inverted at
// the end.
uint32_t crc32(Picture p) {
  uint32_t c = 0xFFFFFFFF;
  for (unsigned char b : p) {
    c ^= b;
    // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial goes
    // in without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
  }
  return ~c;
}

// The form of std::equal with both ends makes pictures of different lengths unequal, rather than
// reading past the shorter.
bool sameBytes(Picture a, Picture b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

TEST(Pictures, ArchArtIsA456By486RgbaPng) {
  const Picture png = ArchArt;
  ASSERT_EQ(png.size(), 142212u);
  EXPECT_EQ(text(png, 0, 8), "\x89PNG\r\n\x1a\n");
  ASSERT_EQ(be32(png, 8), 13u);
  ASSERT_EQ(text(png, 12, 4), "IHDR");
  EXPECT_EQ(be32(png, 16), 456u);
  EXPECT_EQ(be32(png, 20), 486u);
  EXPECT_EQ(png[24], 8);  // bits per sample
  EXPECT_EQ(png[25], 6);  // RGBA
  EXPECT_EQ(png[26], 0);  // deflate
  EXPECT_EQ(png[27], 0);  // adaptive filtering
  EXPECT_EQ(png[28], 0);  // not interlaced

  // Every chunk in bounds and with a good CRC; image data present; IEND last and closing the file.
  size_t at = 8, idat = 0;
  std::string last;
  // Length, type and CRC take 4 bytes each, so a chunk is 12 bytes plus its data: IHDR at 8 with
  // 13 bytes puts the next chunk at 33.
  while (at + 12 <= png.size()) {
    const size_t length = be32(png, at);
    ASSERT_LE(at + 12 + length, png.size()) << "chunk at " << at;
    last = text(png, at + 4, 4);
    // The CRC covers the type and the data but not the length field.
    EXPECT_EQ(crc32(png.subspan(at + 4, length + 4)), be32(png, at + 8 + length)) << last << " at " << at;
    if (last == "IDAT") idat += length;
    at += 12 + length;
    if (last == "IEND") break;
  }
  EXPECT_GT(idat, 0u);
  EXPECT_EQ(last, "IEND");
  EXPECT_EQ(at, png.size());
}

TEST(Pictures, QuibArtIsArchArt) { EXPECT_TRUE(sameBytes(quibArt, ArchArt)); }

TEST(Pictures, UbuntuArtIsABaselineJfifJpeg) {
  const Picture jpg = UbuntuArt;
  ASSERT_EQ(jpg.size(), 40534u);
  EXPECT_EQ(text(jpg, 0, 4), "\xff\xd8\xff\xe0");  // start of image, then the JFIF segment at once
  EXPECT_EQ(be16(jpg, 4), 16u);
  EXPECT_EQ(text(jpg, 6, 5), std::string("JFIF\0", 5));
  EXPECT_EQ(text(jpg, jpg.size() - 2, 2), "\xff\xd9");

  // The segments up to the scan are whole and include a baseline frame header with three components.
  size_t at = 2;
  bool baseline = false;
  unsigned marker = 0;
  while (at + 4 <= jpg.size()) {
    ASSERT_EQ(jpg[at], 0xFF) << "segment at " << at;
    marker = jpg[at + 1];
    // A segment's length counts its own two bytes but not the marker: the JFIF segment at 2 with
    // length 16 ends at 20.
    const size_t length = be16(jpg, at + 2);
    ASSERT_LE(at + 2 + length, jpg.size()) << "segment at " << at;
    if (marker == 0xC0) {
      baseline = true;
      EXPECT_EQ(jpg[at + 4], 8);  // bits per sample
      EXPECT_GT(be16(jpg, at + 5), 0u);
      EXPECT_GT(be16(jpg, at + 7), 0u);
      EXPECT_EQ(jpg[at + 9], 3);
    }
    // C4, C8 and CC lie in the range of the frame markers but start no frame.
    EXPECT_FALSE(marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        << "a frame other than baseline, marker " << marker;
    at += 2 + length;
    // Compressed data without segment lengths follows the scan header, so the walk has to end
    // here.
    if (marker == 0xDA) break;
  }
  EXPECT_EQ(marker, 0xDAu);
  EXPECT_TRUE(baseline);
}

TEST(Pictures, TableKeysAreComparedExactly) {
  EXPECT_EQ(DistroImages.size(), 3u);
  EXPECT_EQ(pictureFor("arch").data(), ArchArt.data);
  EXPECT_TRUE(sameBytes(pictureFor("quib"), ArchArt));
  EXPECT_EQ(pictureFor("ubuntu").data(), UbuntuArt.data);
  for (std::string_view id : {"fedora", "", "Arch", "ARCH", "Ubuntu", "arch ", " ubuntu", "arc", "quibs"}) {
    EXPECT_TRUE(pictureFor(id).empty()) << "id \"" << id << "\"";
  }
  EXPECT_TRUE(pictureFor(std::string_view("arch\0", 5)).empty());
}

}  // namespace
}  // namespace images
