// Logo rows and their widths in code points.
#include "utils/printing/logo.h"

#include <algorithm>
#include <string>

#include "check.h"
#include "sys/utf8.h"

namespace {

// For valid UTF-8 the code points are exactly the bytes that are not continuation bytes.
bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    unsigned char c1 = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0;
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
      return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  const size_t total = sys::codePointCount(text);
  FUZZ_CHECK(total <= text.size());
  if (validUtf8(text)) {
    size_t starts = 0;
    for (char c : text) starts += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    FUZZ_CHECK(total == starts);
  }

  const auto rows = utils::printing::splitLogo(text);
  FUZZ_CHECK(rows.size() == fuzz::countOf(text, '\n') + 1);
  int64_t widest = 0;
  size_t sum = 0, bytes = 0;
  for (const std::string& row : rows) {
    size_t n = sys::codePointCount(row);
    FUZZ_CHECK(n <= row.size());
    widest = std::max(widest, static_cast<int64_t>(n));
    sum += n;
    bytes += row.size();
  }
  FUZZ_CHECK(bytes + rows.size() - 1 == text.size());
  // A line feed ends any broken sequence before it, so the rows add up to the whole text.
  FUZZ_CHECK(sum + rows.size() - 1 == total);
  FUZZ_CHECK(utils::printing::measureLogo(rows) == widest + 2);
  return 0;
}
