// The streaming Base64 encoder: the first byte picks the chunk size, the rest is the data.
#include "utils/picture/base64.h"

#include <string>
#include <vector>

#include "check.h"

namespace {

// Turns one Base64 digit into its 6-bit value, or -1 for any other character. The target below
// encodes the input with base64Stream, then decodes the collected text through this separate
// inverse and compares it with the input.
int value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0];
  std::span<const unsigned char> bytes(data + 1, size - 1);
  std::string text;
  size_t pieces = 0;
  // A piece holds chunk rounded down to whole groups of 3 bytes, but at least one group, at 4
  // characters each: chunk 7 gives 8, chunk 0 gives 4.
  const size_t limit = (chunk < 3 ? 3 : chunk - chunk % 3) / 3 * 4;
  utils::picture::base64Stream(bytes, chunk, [&](std::string_view piece) {
    FUZZ_CHECK(!piece.empty() && piece.size() <= limit);
    text.append(piece);
    ++pieces;
  });
  // Padding fills the last group, so 4 bytes give 8 characters; the decoding loop relies on this
  // multiple of 4 when it reads text[i + 3].
  FUZZ_CHECK(text.size() == (bytes.size() + 2) / 3 * 4);

  std::vector<unsigned char> back;
  for (size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    for (int k = 0; k < 4; ++k) v[k] = text[i + k] == '=' ? 0 : value(text[i + k]);
    // Catches the -1 of a foreign character before it is shifted into n.
    for (int k = 0; k < 4; ++k) FUZZ_CHECK(v[k] >= 0);
    unsigned n = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
    back.push_back(static_cast<unsigned char>(n >> 16));
    if (text[i + 2] != '=') back.push_back(static_cast<unsigned char>(n >> 8));
    if (text[i + 3] != '=') back.push_back(static_cast<unsigned char>(n));
  }
  FUZZ_CHECK(back.size() == bytes.size() && std::equal(back.begin(), back.end(), bytes.begin()));
  return 0;
}
