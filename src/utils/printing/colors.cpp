#include "utils/printing/colors.h"

#include <algorithm>
#include <charconv>

#include "sys/config.h"
#include "sys/text.h"

namespace utils::printing {

const std::string_view kDefaultColors =
    "red 255 0 0\n"
    "green 0 255 0\n"
    "blue 0 0 255\n"
    "white 255 255 255\n"
    "magenta 255 0 255\n";

std::string rgb(int64_t r, int64_t g, int64_t b) {
  // Built in place: a large colour table calls this once per line.
  static constexpr std::string_view kIntro = "\x1b[38:2::";
  static constexpr size_t kNumberChars = 21;  // 20 characters hold any 64-bit value, sign included
  char buf[kIntro.size() + 3 * kNumberChars];
  char* p = std::copy(kIntro.begin(), kIntro.end(), buf);
  for (auto [value, after] : {std::pair{r, ':'}, std::pair{g, ':'}, std::pair{b, 'm'}}) {
    p = std::to_chars(p, buf + sizeof buf - 1, value).ptr;
    *p++ = after;
  }
  return std::string(buf, p);
}

std::optional<ColorEntry> parseColorLine(std::string_view line) {
  std::string_view fields[4];
  size_t count = 0;
  sys::forEachSplit(line, ' ', [&](std::string_view field) {
    if (count < 4) fields[count] = field;
    ++count;
  });
  if (count < 4) return std::nullopt;
  return ColorEntry{fields[0],
                    rgb(sys::parseDecimal(fields[1]), sys::parseDecimal(fields[2]), sys::parseDecimal(fields[3]))};
}

void parseColorTable(std::string_view text, args::ColorTable& table) {
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    auto entry = parseColorLine(line);
    if (!entry) return;
    // A later line of the same name replaces the escape text in place.
    auto [it, inserted] = table.try_emplace(std::string(entry->name), std::move(entry->escape));
    if (!inserted) it->second = std::move(entry->escape);
  });
}

std::string getColorFile() { return sys::configFile("colors"); }

}  // namespace utils::printing
