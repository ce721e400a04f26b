// Format specifications, with colour on and off, against a table that also shadows built-in tokens.
#include "utils/printing/format.h"

#include <string>
#include <vector>

#include "check.h"

using utils::printing::Format;
using utils::printing::parseFormatWith;

namespace {

// Compares whole pieces between bars, so "bold|bolder||bold" holds "bold" twice; an empty format
// is one empty piece.
size_t tokenCount(std::string_view format, std::string_view token) {
  size_t n = 0, start = 0;
  for (;;) {
    size_t end = format.find('|', start);
    std::string_view t = format.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    n += t == token;
    if (end == std::string_view::npos) return n;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The third row begins with a blank, so its name is empty, and the last one takes the name of
  // the built-in italic.
  static const utils::printing::ColorTable table(std::string("red 255 0 0\nblue 0 0 255\n 7 7 7\nitalic 1 1 1\n"));
  const std::string_view format = fuzz::asText(data, size);
  const size_t tokens = fuzz::countOf(format, '|') + 1;

  std::vector<std::string_view> unknown;
  Format off = parseFormatWith(format, table, false, unknown);
  // Colour off: only bold and italic style, and nothing is ever reported.
  FUZZ_CHECK(unknown.empty());
  // Each bold or italic adds four bytes, repeats included, and a colour adds none:
  // "bold|red|italic|bold" gives 12. The table's own italic must not change this while colour is
  // off.
  FUZZ_CHECK(off.colorFormat.size() == 4 * (tokenCount(format, "bold") + tokenCount(format, "italic")));
  FUZZ_CHECK(off.noUwuOverride == (tokenCount(format, "nouwu") > 0));

  // unknown was just checked to be empty, so whatever it holds from here on was reported by this
  // call.
  Format on = parseFormatWith(format, table, true, unknown);
  FUZZ_CHECK(unknown.size() <= tokens);
  for (std::string_view token : unknown) {
    FUZZ_CHECK(fuzz::within(token, format));
    FUZZ_CHECK(token.find('|') == std::string_view::npos);
    FUZZ_CHECK(!table.find(token) && token != "*" && token != "bold" && token != "italic" && token != "nouwu");
  }
  // nouwu is no colour, so switching colour on must not change whether it is seen.
  FUZZ_CHECK(on.noUwuOverride == off.noUwuOverride);
  return 0;
}
