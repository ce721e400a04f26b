/*
 * Walks UTF-8 text one sequence at a time: nextSequence judges the bytes at the front, and
 * codePointCount steps through the text by its results.
 */
#include "sys/utf8.h"

namespace sys {

Utf8Sequence nextSequence(std::string_view text) {
  // The caller must pass at least one byte, since this read is unchecked.
  auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return {1, true};
  // The allowed range of the second byte excludes overlong forms, surrogates and code points past U+10FFFF.
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return {1, false};
  }
  size_t n = 1;
  for (; n < need && n < text.size(); ++n) {
    auto b = static_cast<unsigned char>(text[n]);
    if (b < lo || b > hi) break;
    // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
    lo = 0x80;
    hi = 0xBF;
  }
  return {n, n == need};
}

size_t codePointCount(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    Utf8Sequence s = nextSequence(text.substr(i));
    // An ill-formed sequence is passed byte by byte, not by its length: a lone E2 82 counts as
    // two.
    i += s.valid ? s.length : 1;
  }
  return count;
}

}  // namespace sys
