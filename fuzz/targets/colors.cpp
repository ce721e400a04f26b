// Colour table lines and whole colour table files.
#include "utils/printing/colors.h"

#include <map>
#include <string>

#include "check.h"
#include "sys/text.h"

namespace {

// Accepts a colour escape with exactly two colons between its components. The target applies it
// both to single parsed lines and to the table built from the whole text.
bool isEscape(std::string_view e) {
  if (!e.starts_with("\x1b[38:2::") || !e.ends_with('m')) return false;
  // The prefix takes 8 characters and the closing m one, so "\x1b[38:2::255:0:0m" leaves
  // "255:0:0".
  std::string_view nums = e.substr(8, e.size() - 9);
  int colons = 0;
  for (char c : nums) {
    if (c == ':')
      ++colons;
    else if (c != '-' && (c < '0' || c > '9'))
      return false;
  }
  return colons == 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace utils::printing;
  const std::string_view text = fuzz::asText(data, size);
  std::map<std::string_view, std::string> last;  // each name's escape text, by its last line
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    auto e = parseColorLine(line);
    FUZZ_CHECK(e.has_value() == (fuzz::countOf(line, ' ') >= 3));
    if (!e) return;
    FUZZ_CHECK(e->name.data() == line.data() && e->name.find(' ') == std::string_view::npos);
    FUZZ_CHECK(isEscape(e->escape));
    last[e->name] = e->escape;
  });

  const ColorTable table{std::string(text)};
  FUZZ_CHECK(table.size() == last.size());
  for (const auto& [name, escape] : last) FUZZ_CHECK(table.find(name) == escape);
  // A name no line defines: each defined one with a byte added.
  for (const auto& [name, escape] : last) {
    const std::string longer = std::string(name) + "x";
    if (!last.contains(longer)) FUZZ_CHECK(!table.find(longer));
  }
  return 0;
}
