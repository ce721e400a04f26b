/*
 * Decodes pictures held in memory and checks the pixels, the kept file bytes and the reason given
 * on failure. The inputs are encoded from generated pixels or put together by hand, and go through
 * a MemorySource into decodePicture. The last test uses the source alone, for how peeking, reading
 * and keeping the whole file affect each other.
 */
#include "images/picture_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "../utils/picture/pixels.h"

namespace images {
namespace {

using utils::picture::fixtures::image;

DecodeResult decodeBytes(const std::vector<unsigned char>& bytes) {
  MemorySource source(bytes);
  return decodePicture(source);
}
template <size_t N>
std::vector<unsigned char> bytesOf(const char (&s)[N]) {
  // N counts the literal's closing zero, which is dropped; zeros inside it, as in the RIFF size,
  // are kept.
  return {s, s + N - 1};
}

// Red is 0 in even columns and 255 in odd ones, so averaging two neighbours shows at once.
Pixels stripes(uint32_t w, uint32_t h) {
  return image(w, h, [](uint32_t x, uint32_t) {
    return std::array<unsigned char, 4>{static_cast<unsigned char>(x % 2 ? 255 : 0), 10, 20, 255};
  });
}

TEST(DecodePicture, TheKindFromTheFirstBytesAndPlainReasons) {
  EXPECT_EQ(decodeBytes({}).reason, "empty file");
  EXPECT_EQ(decodeBytes(bytesOf("hello, world\n")).reason, "not a picture (PNG, JPEG, GIF or WebP)");
  // Half of the 8-byte signature does not make it a PNG; the full signature with nothing after it
  // does, and is then truncated.
  EXPECT_EQ(decodeBytes(bytesOf("\x89PNG")).reason, "not a picture (PNG, JPEG, GIF or WebP)");
  EXPECT_EQ(decodeBytes(bytesOf("\x89PNG\r\n\x1a\n")).reason, "truncated");
  EXPECT_EQ(decodeBytes(bytesOf("GIF89a")).reason, "truncated");
  EXPECT_EQ(decodeBytes(bytesOf("\xff\xd8\xff")).reason, "truncated");
  EXPECT_EQ(decodeBytes(bytesOf("RIFF\x40\0\0\0WEBPVP8 ")).reason, "truncated");
}

TEST(DecodePicture, APngRowByRowMadeSmallerAndKeptWholeWhenSmall) {
  const Pixels small = stripes(30, 20);
  const std::vector<unsigned char> png = encodePng(small);
  DecodeResult r = decodeBytes(png);
  ASSERT_TRUE(r.picture) << r.reason;
  EXPECT_EQ(r.picture->format, "PNG");
  EXPECT_EQ(r.picture->pixels.rgba, small.rgba);
  EXPECT_EQ(r.picture->file, png);
  // A wide one: 2048 columns of alternating red average to half red in 1024.
  r = decodeBytes(encodePng(stripes(2048, 3)));
  ASSERT_TRUE(r.picture) << r.reason;
  EXPECT_EQ(r.picture->pixels.width, 1024u);
  // 3 rows halved are 1.5, rounded down to 1.
  EXPECT_EQ(r.picture->pixels.height, 1u);
  EXPECT_EQ(r.picture->width, 2048u);
  // The mean of 0 and 255 is 127.5, rounded up.
  EXPECT_EQ(r.picture->pixels.rgba[0], 128);
  // Cut anywhere after its header, it is truncated.
  for (size_t n : {size_t{40}, png.size() / 2, png.size() - 1}) {
    // The signature and the IHDR chunk take 33 bytes, so a cut at 40 is already past them.
    EXPECT_EQ(decodeBytes({png.begin(), png.begin() + static_cast<std::ptrdiff_t>(n)}).reason, "truncated") << n;
  }
}

TEST(DecodePicture, TooManyPixelsSaysTheLimit) {
  // A PNG header declaring 100000 x 100000, its CRC right.
  std::vector<unsigned char> png = bytesOf("\x89PNG\r\n\x1a\n");
  // 0x000186a0 is 100000, high byte first; then 8 bits a channel and colour type 2, RGB.
  const unsigned char ihdr[] = {'I', 'H', 'D', 'R', 0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 2, 0, 0, 0};
  const unsigned char length[] = {0, 0, 0, 13};
  png.insert(png.end(), length, length + 4);
  png.insert(png.end(), ihdr, ihdr + sizeof ihdr);
  // A PNG chunk's CRC covers its type and data but not its length field, so length stays a
  // separate array.
  const uLong crc = crc32(0, ihdr, sizeof ihdr);
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<unsigned char>(crc >> shift));
  // The size is looked at once the header chunks are read, where the data begins.
  const std::vector<unsigned char> idat = bytesOf("\0\0\0\0IDAT\x35\xaf\x06\x1e");
  png.insert(png.end(), idat.begin(), idat.end());
  // 100000 x 100000 is 10000000000, which does not fit in 32 bits; a product that wrapped could
  // slip under the limit.
  EXPECT_EQ(decodeBytes(png).reason, "100000 x 100000 pixels is more than 268435456");
  EXPECT_EQ(tooManyPixels(5000, 4000, 16777216, "a GIF"), "5000 x 4000 pixels is more than 16777216 for a GIF");
}

TEST(Source, PeekedBytesAreReadAgainAndAShortFileIsKeptWhole) {
  const std::vector<unsigned char> data = bytesOf("0123456789abcdef");
  MemorySource source(data);
  source.keepUpTo(100);
  EXPECT_EQ(source.peek(4).size(), 4u);
  EXPECT_EQ(source.peek(40).size(), 16u);
  // All 16 bytes have been peeked, but none read, so the source has not ended.
  EXPECT_FALSE(source.ended());
  unsigned char out[6];
  EXPECT_EQ(source.read(out, 6), 6u);
  EXPECT_EQ(std::string(out, out + 6), "012345");
  // Only six bytes were read, yet the kept file is all 16.
  EXPECT_EQ(source.keptWhole(), data);
  MemorySource large(data);
  large.keepUpTo(10);
  EXPECT_EQ(large.read(out, 6), 6u);
  EXPECT_TRUE(large.keptWhole().empty());
  // Ten bytes were never handed out, but after keptWhole nothing is left to read, so the reading
  // has to come before it.
  EXPECT_EQ(large.readSome(out, 6), 0u);
  EXPECT_TRUE(large.ended());
}

}  // namespace
}  // namespace images
