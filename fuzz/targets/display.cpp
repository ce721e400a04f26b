// The line printer over a logo and a layout of print statements: the first two bytes give the length of the
// logo, the rest is the layout file. The run's display writes to a string that is checked afterwards.
#include <string>

#include "app/layout.h"
#include "check.h"
#include "sys/text.h"
#include "sys/utf8.h"
#include "utils/args/args.h"
#include "utils/printing/logo.h"
#include "utils/printing/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace utils::printing;
  if (size < 2) return 0;
  const size_t logoSize = std::min<size_t>(size - 2, data[0] | data[1] << 8);
  const std::string_view logo = fuzz::asText(data + 2, logoSize);
  const std::string_view layout = fuzz::asText(data + 2 + logoSize, size - 2 - logoSize);

  // Each input has a run state of its own.
  std::string shown;
  size_t reported = 0;
  RunState state([&](std::string_view text) { shown.append(text); },
                 [&](std::string_view line) { reported += line.ends_with('\n') ? 1 : 0; });
  state.colors = ColorTable("red 255 0 0\nbold 1 1 1\n");
  state.options.shoulduwuify = data[0] & 1;
  state.options.hascolor = data[1] & 1;
  const utils::args::Options& options = state.options;
  Display& d = state.display;
  d.setLogo(splitLogo(logo));

  size_t statements = 0;
  sys::forEachSplit(layout, '\n', [&](std::string_view line) {
    auto s = app::parseStatement(line);
    // Info statements run outside programs and may end the run; the printer is what is tested here.
    if (!s || s->action == "info" || s->action == "infoln") return;
    app::handlePrint(state, s->action, s->format, s->rest);
    ++statements;
  });
  d.printRemainingLogo();

  // Every row begun has its logo cell, and every row but one still in progress has its line feed.
  FUZZ_CHECK(d.logoIndex() >= d.logoLines().size());
  FUZZ_CHECK(fuzz::countOf(shown, '\n') == d.logoIndex() - (d.isInProgressLine() ? 1 : 0));
  FUZZ_CHECK(shown.starts_with(d.logoLines()[0] + "  "));
  if (!options.hascolor) FUZZ_CHECK(reported == 0);
  if (statements == 0) {
    std::string expected;
    for (const std::string& row : d.logoLines())
      expected.append(row).append(static_cast<size_t>(d.logoWidth()) - sys::codePointCount(row), ' ').append("\n");
    FUZZ_CHECK(shown == expected);
  }
  return 0;
}
