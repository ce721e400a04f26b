/*
 * Turns a '|'-separated format string into one Format by appending each token's escape text in
 * order, from the colour table or else the built-in style tokens; parseFormat reports the tokens
 * that parseFormatWith found in neither.
 */
#include "utils/printing/format.h"

#include "sys/text.h"

namespace utils::printing {

const StyleToken* findStyleToken(std::string_view word) {
  for (const StyleToken& t : kStyleTokens)
    if (t.word == word) return &t;
  return nullptr;
}

Format parseFormatWith(std::string_view format, const ColorTable& table, bool hascolor,
                       std::vector<std::string_view>& unknown) {
  Format f;
  sys::forEachSplit(format, '|', [&](std::string_view token) {
    // The colour table comes first, so an entry named like a built-in token takes its place.
    if (hascolor) {
      if (const std::optional<std::string> escape = table.find(token)) {
        f.colorFormat += *escape;
        return;
      }
    }
    if (const StyleToken* style = findStyleToken(token)) {
      f.colorFormat += style->escape;
      // Once one token sets this it stays set for the whole format; a token found in the table
      // returned above and leaves it alone.
      f.noUwuOverride = f.noUwuOverride || style->noUwu;
    } else if (hascolor) {
      // Without hascolor the table was not searched, so an unmatched token may be a colour name
      // and is dropped silently.
      unknown.push_back(token);
    }
  });
  return f;
}

Format parseFormat(std::string_view format, const ColorTable& table, bool hascolor,
                   const std::function<void(std::string_view)>& report) {
  std::vector<std::string_view> unknown;
  Format f = parseFormatWith(format, table, hascolor, unknown);
  for (std::string_view token : unknown) {
    std::string line = "Unknown format code:  ";
    line.append(token).append("\n");
    report(line);
  }
  return f;
}

}  // namespace utils::printing
