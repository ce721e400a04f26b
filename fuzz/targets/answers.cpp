// What a terminal sends back to the probe's queries: the answers read out of it, the erasing of a printed
// query, tmux's passthrough wrapping and its option value.
#include "utils/terminal/answers.h"

#include <string>

#include "check.h"
#include "sys/text.h"
#include "utils/terminal/passthrough.h"
#include "utils/terminal/probe.h"

namespace {

// The erasing text is only cursor placements and line erases.
bool onlyPlacementsAndErases(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, 2) != "\x1b[") return false;
    i += 2;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == ';')) ++i;
    if (i >= text.size() || (text[i] != 'H' && text[i] != 'K')) return false;
    ++i;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::asText(data, size);
  const utils::terminal::Answers a = utils::terminal::parseAnswers(bytes);
  // Every value comes out of the bytes themselves.
  FUZZ_CHECK(a.version.empty() || bytes.find(a.version) != std::string_view::npos);
  FUZZ_CHECK((a.cellWidth == 0) == (a.cellHeight == 0));
  FUZZ_CHECK(!a.attributesSeen || bytes.find("\x1b[?") != std::string_view::npos);
  FUZZ_CHECK(a.attributesSeen || a.attributes.empty());
  FUZZ_CHECK(!a.kittyGraphics || bytes.find("OK") != std::string_view::npos);
  FUZZ_CHECK(a.positions.size() <= 2);
  for (const utils::terminal::Position& p : a.positions) FUZZ_CHECK(p.row > 0 && p.column > 0);

  // Whatever the reports say, the erasing is a few placements and erases, never more than the query wraps.
  const std::string erase = utils::terminal::eraseQueryText(a.positions);
  FUZZ_CHECK(onlyPlacementsAndErases(erase));
  FUZZ_CHECK(erase.size() <= (utils::terminal::kKittyQuery.size() + 1) * 32);

  // The passthrough gives back exactly what it wraps once its doubled ESCs are undone.
  const std::string wrapped = utils::terminal::tmuxPassthrough(bytes);
  FUZZ_CHECK(wrapped.starts_with("\x1bPtmux;") && wrapped.ends_with("\x1b\\"));
  std::string inner;
  const std::string_view body = std::string_view(wrapped).substr(7, wrapped.size() - 9);
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\x1b') {
      FUZZ_CHECK(i + 1 < body.size() && body[i + 1] == '\x1b');
      ++i;
    }
    inner.push_back(body[i]);
  }
  FUZZ_CHECK(inner == bytes);

  // tmux's option value: one of its three words, blanks around it allowed.
  const std::optional<bool> allowed = utils::terminal::passthroughAllowed(bytes);
  const std::string_view value = sys::trimSpace(bytes);
  FUZZ_CHECK(allowed.has_value() == (value == "on" || value == "all" || value == "off"));
  FUZZ_CHECK(!allowed || *allowed == (value != "off"));
  return 0;
}
