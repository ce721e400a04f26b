// Layout statements: every line of a layout file through the statement splitter.
#include <string>

#include "app/layout.h"
#include "check.h"
#include "sys/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    auto s = app::parseStatement(line);
    FUZZ_CHECK(s.has_value() == (fuzz::countOf(line, ' ') >= 2));
    if (!s) return;
    FUZZ_CHECK(s->action.find(' ') == std::string_view::npos);
    FUZZ_CHECK(s->format.find(' ') == std::string_view::npos);
    // The three parts and the two blanks between them are the whole line, nothing lost.
    FUZZ_CHECK(s->action.size() + s->format.size() + s->rest.size() + 2 == line.size());
    FUZZ_CHECK(s->action.data() == line.data() && fuzz::within(s->rest, line));
    FUZZ_CHECK(s->rest.empty() || s->rest.data() + s->rest.size() == line.data() + line.size());
  });
  return 0;
}
