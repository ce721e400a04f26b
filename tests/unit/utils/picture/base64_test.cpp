#include "utils/picture/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace utils::picture {
namespace {

std::span<const unsigned char> bytes(std::string_view s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// The whole text, and the pieces as the sink received them.
struct Encoded {
  std::string text;
  std::vector<size_t> pieces;
};

Encoded encode(std::span<const unsigned char> data, size_t chunkBytes) {
  Encoded e;
  base64Stream(data, chunkBytes, [&](std::string_view piece) {
    e.text.append(piece);
    e.pieces.push_back(piece.size());
  });
  return e;
}

std::vector<unsigned char> decode(std::string_view text) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<unsigned char> out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    size_t v = kAlphabet.find(c);
    if (v == std::string_view::npos) return {};
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>(acc >> bits));
    }
  }
  return out;
}

TEST(Base64Stream, EncodesTheRfc4648Vectors) {
  struct Case {
    std::string_view in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      // The two last letters of the alphabet, and bits from the top and bottom of a byte.
      {"\xfb\xef\xbe", "++++"},
      {"\xff\xff\xff", "////"},
      {"\xff", "/w=="},
      {std::string_view("\x00\x10\x83", 3), "ABCD"},
      {std::string_view("\x00", 1), "AA=="},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {size_t{3}, size_t{4}, size_t{12} * 1024}) {
      EXPECT_EQ(encode(bytes(c.in), chunk).text, c.out) << "input of " << c.in.size() << " bytes, chunk " << chunk;
    }
  }
}

TEST(Base64Stream, EmptyDataReachesTheSinkNever) { EXPECT_TRUE(encode({}, 48).pieces.empty()); }

TEST(Base64Stream, ChunkSizeChangesOnlyHowTheTextIsCut) {
  std::vector<unsigned char> data;
  for (int round = 0; round < 2; ++round) {
    for (int b = 0; b < 256; ++b) data.push_back(static_cast<unsigned char>(b * 7 + round));
  }
  data.push_back(0xAB);  // 513 bytes: a whole number of triples, so no padding...
  const std::string whole = encode(data, 1 << 20).text;
  ASSERT_EQ(whole.size(), 684u);
  EXPECT_EQ(decode(whole), data);
  data.push_back(0xCD);  // ...and then one byte over, so the last piece ends in "=="
  const std::string padded = encode(data, 1 << 20).text;
  EXPECT_EQ(padded.substr(padded.size() - 2), "==");
  EXPECT_EQ(decode(padded), data);

  for (size_t chunk : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 13, 100, 512, 513, 514, 515, 516, 1 << 20}) {
    const size_t effective = chunk < 3 ? 3 : chunk - chunk % 3;
    const size_t bound = effective / 3 * 4;
    Encoded e = encode(data, chunk);
    EXPECT_EQ(e.text, padded) << "chunk " << chunk;
    EXPECT_EQ(e.pieces.size(), (data.size() + effective - 1) / effective) << "chunk " << chunk;
    for (size_t i = 0; i < e.pieces.size(); ++i) {
      EXPECT_GT(e.pieces[i], 0u) << "chunk " << chunk << ", piece " << i;
      EXPECT_LE(e.pieces[i], bound) << "chunk " << chunk << ", piece " << i;
      // Only the last piece may be short, and every piece is whole groups of four.
      if (i + 1 < e.pieces.size()) {
        EXPECT_EQ(e.pieces[i], bound) << "chunk " << chunk << ", piece " << i;
      }
      EXPECT_EQ(e.pieces[i] % 4, 0u) << "chunk " << chunk << ", piece " << i;
    }
  }
}

}  // namespace
}  // namespace utils::picture
