// --check's two checkers: the input's text up to its first NUL as a colour table, the rest as a layout file
// whose colours are the table's. Each problem names a line of its file, reaches the terminal with no control
// character in it, and stays short however long the line; a file gives at most its limit of problems, and the
// line that says the rest is not checked stands on a line that has a problem of its own.
#include <string>
#include <vector>

#include "app/check.h"
#include "check.h"
#include "sys/text.h"
#include "utils/printing/colors.h"

namespace {

// Line number (counted from 1) of text.
std::string_view lineOf(std::string_view text, size_t number) {
  size_t start = 0;
  for (size_t i = 1; i < number; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

template <typename Check>
void checkProblems(std::string_view text, const std::vector<app::Problem>& problems, Check checkOne) {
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
  if (problems.size() == 101) FUZZ_CHECK(!checkOne(lineOf(text, problems.back().line)).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::asText(data, size);
  const size_t nul = input.find('\0');
  const std::string_view colors = input.substr(0, nul);
  const std::string_view layout = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  checkProblems(colors, app::checkColorTable(colors), [](std::string_view line) { return app::checkColorTable(line); });
  std::vector<std::string_view> names;
  sys::forEachSplit(colors, '\n', [&](std::string_view line) {
    if (auto entry = utils::printing::parseColorLine(line)) names.push_back(entry->name);
  });
  checkProblems(layout, app::checkLayout(layout, names),
                [&](std::string_view line) { return app::checkLayout(line, names); });

  // A word is its own closest spelling, whenever it has one.
  if (!names.empty() && !names[0].empty()) {
    auto near = app::closestSpelling(names[0], names);
    FUZZ_CHECK(near && *near == names[0]);
  }
  return 0;
}
