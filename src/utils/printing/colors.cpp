#include "utils/printing/colors.h"

#include <algorithm>
#include <charconv>
#include <functional>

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

namespace {

uint32_t hashOf(std::string_view name) { return static_cast<uint32_t>(std::hash<std::string_view>{}(name)); }

// The name a line defines: its first field, when the line has at least four.
std::optional<std::string_view> definedName(std::string_view line) {
  const size_t first = line.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos || line.find(' ', second + 1) == std::string_view::npos) return std::nullopt;
  return line.substr(0, first);
}

}  // namespace

ColorTable::ColorTable(std::string text) : text_(std::move(text)) {
  const std::string_view all = std::string_view(text_).substr(0, kFree);
  // Sized once by the count of lines that define a colour (blank and short lines take nothing), with a third of
  // the slots left free so that a search soon meets one. The count is not rounded to a power of two (firstSlot
  // scales the hash instead), which keeps the index at 12 bytes a line.
  size_t lines = 0;
  sys::forEachSplit(all, '\n', [&](std::string_view line) { lines += definedName(line) ? 1 : 0; });
  slots_.resize(lines + lines / 2 + 1);
  sys::forEachSplit(all, '\n', [&](std::string_view line) {
    const std::optional<std::string_view> name = definedName(line);
    if (!name) return;
    const auto offset = static_cast<uint32_t>(line.data() - text_.data());
    const uint32_t hash = hashOf(*name);
    for (size_t i = firstSlot(hash);; i = nextSlot(i)) {
      Slot& slot = slots_[i];
      if (slot.line == kFree) {
        slot = {hash, offset};
        ++size_;
        return;
      }
      if (slot.hash == hash && nameAt(slot.line) == *name) {
        slot.line = offset;
        return;
      }
    }
  });
}

size_t ColorTable::firstSlot(uint32_t hash) const {
  return static_cast<size_t>((uint64_t{hash} * slots_.size()) >> 32);
}

std::string_view ColorTable::nameAt(uint32_t line) const {
  const std::string_view rest = std::string_view(text_).substr(line);
  return rest.substr(0, rest.find(' '));
}

std::optional<std::string> ColorTable::find(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const uint32_t hash = hashOf(name);
  for (size_t i = firstSlot(hash); slots_[i].line != kFree; i = nextSlot(i)) {
    if (slots_[i].hash != hash || nameAt(slots_[i].line) != name) continue;
    const std::string_view rest = std::string_view(text_).substr(slots_[i].line);
    return parseColorLine(rest.substr(0, rest.find('\n')))->escape;
  }
  return std::nullopt;
}

std::string getColorFile() { return sys::configFile("colors"); }

}  // namespace utils::printing
