// --check's two checkers: the input's text up to its first NUL as a colour table, the rest as a layout file
// whose colours are the table's. Each problem names a line of its file, reaches the terminal with no control
// character in it, and stays short however long the line; a file gives at most its limit of problems.
#include <string>
#include <vector>

#include "app/check.h"
#include "check.h"
#include "sys/text.h"
#include "utils/printing/colors.h"

namespace {

void checkProblems(std::string_view text, const std::vector<app::Problem>& problems) {
  const size_t lines = fuzz::countOf(text, '\n') + 1;
  FUZZ_CHECK(problems.size() <= 101);
  size_t last = 0;
  for (const app::Problem& p : problems) {
    FUZZ_CHECK(p.line >= 1 && p.line <= lines);
    FUZZ_CHECK(p.line >= last);  // in file order
    last = p.line;
    FUZZ_CHECK(!p.text.empty() && p.text.size() < 600);
    for (unsigned char c : p.text) FUZZ_CHECK(c >= 0x20 && c != 0x7f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::asText(data, size);
  const size_t nul = input.find('\0');
  const std::string_view colors = input.substr(0, nul);
  const std::string_view layout = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  checkProblems(colors, app::checkColorTable(colors));
  std::vector<std::string_view> names;
  sys::forEachSplit(colors, '\n', [&](std::string_view line) {
    if (auto entry = utils::printing::parseColorLine(line)) names.push_back(entry->name);
  });
  checkProblems(layout, app::checkLayout(layout, names));

  // A word is its own closest spelling, whenever it has one.
  if (!names.empty() && !names[0].empty()) {
    auto near = app::closestSpelling(names[0], names);
    FUZZ_CHECK(near && *near == names[0]);
  }
  return 0;
}
