/*
 * Cuts pieces out of a caller's text as views, without copying, so the results last only as long
 * as that text.
 */
#include "facts/fields.h"

#include "sys/text.h"

namespace facts {

std::string_view firstLine(std::string_view text) { return sys::trimBlanks(text.substr(0, text.find('\n'))); }

size_t splitBlankFields(std::string_view text, std::span<std::string_view> fields) {
  size_t count = 0;
  size_t pos = 0;
  // Ends when fields is full, leaving the rest of the text unsplit.
  while (count < fields.size()) {
    size_t b = text.find_first_not_of(" \t", pos);
    if (b == std::string_view::npos) break;
    size_t e = text.find_first_of(" \t", b);
    fields[count++] = text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    if (e == std::string_view::npos) break;
    pos = e;
  }
  return count;
}

}  // namespace facts
