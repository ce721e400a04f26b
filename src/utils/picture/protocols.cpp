#include "utils/picture/protocols.h"

#include <iterator>

#include "utils/picture/iterm2.h"
#include "utils/picture/kitty.h"
#include "utils/picture/sixel.h"
#include "utils/picture/symbols.h"

namespace utils::picture {

namespace {

// What auto must see of each. Answers cut short by the time limit choose none: the terminal may still be answering.
bool kittyAnswered(const Seen& s) { return s.answered && s.answers.kittyGraphics; }
bool sixelListed(const Seen& s) { return s.answered && s.answers.sixel(); }
bool inlineImagesNamed(const Seen& s) {
  return s.answered && drawsInlineImages(s.answers.version, s.environment, s.trustEnvironment);
}
// Every terminal shows text, also one that did not answer in time.
bool showsText(const Seen&) { return true; }

// A plain array: g++ 12 puts a std::array whose type it deduces in writable data.
constexpr Protocol kProtocols[] = {
    {"kitty", kittyAnswered, false, false, sendKitty},
    {"sixel", sixelListed, false, false, sendSixel},
    {"iterm2", inlineImagesNamed, true, true, sendInlineImage},
    {"symbols", showsText, false, false, sendSymbols},
};

constexpr std::string_view kAuto = "auto";
constexpr std::string_view kNone = "none";

}  // namespace

std::span<const Protocol> protocols() { return kProtocols; }

const Protocol* chooseProtocol(const Seen& seen) {
  for (const Protocol& p : kProtocols)
    if (p.drawsFor(seen)) return &p;
  return nullptr;
}

const Protocol& pipeProtocol() {
  for (const Protocol& p : kProtocols)
    if (p.forPipes) return p;
  return kProtocols[std::size(kProtocols) - 1];
}

std::optional<PictureOption> pictureOption(std::string_view word) {
  if (word == kAuto) return PictureOption{};
  if (word == kNone) return PictureOption{PictureOption::Mode::none};
  for (const Protocol& p : kProtocols)
    if (p.word == word) return PictureOption{PictureOption::Mode::named, &p};
  return std::nullopt;
}

std::vector<std::string_view> pictureWords() {
  std::vector<std::string_view> words{kAuto};
  for (const Protocol& p : kProtocols) words.push_back(p.word);
  words.push_back(kNone);
  return words;
}

}  // namespace utils::picture
