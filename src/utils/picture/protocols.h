// The picture protocols, one row each: its "--picture=" word, what the terminal must show for auto to choose
// it, and its encoder. Auto takes the first row whose test holds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "utils/picture/choice.h"
#include "utils/terminal/answers.h"

namespace utils::picture {

struct Choice;

/// Where the terminal's text goes, one call per write.
using Writer = std::function<void(std::string_view text)>;

/// What the probe learnt of the terminal, for the rows' tests.
struct Seen {
  const terminal::Answers& answers;
  const Environment& environment;
  bool trustEnvironment = false;  ///< the environment is the terminal's (not outside tmux)
  bool answered = false;          ///< DA1 came back in time: the answers are whole
};

struct Protocol {
  std::string_view word;          ///< its "--picture=" value
  bool (*drawsFor)(const Seen&);  ///< auto chooses it for a terminal so seen
  bool forPipes = false;          ///< auto's protocol where no terminal is asked (a pipe or a file)
  bool sendsEmpty = false;        ///< to a pipe, sent also for an id without a picture
  /// Sends chosen's picture, columns by rows character cells from the cursor, to out.
  void (*send)(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out);
};

/// The protocols, in the order auto tries them.
std::span<const Protocol> protocols();

/// The first protocol whose test holds for seen; nothing when none does.
const Protocol* chooseProtocol(const Seen& seen);
/// The protocol auto sends where no terminal is asked.
const Protocol& pipeProtocol();

/// "--picture=": ask the terminal (auto), draw with the protocol named, or draw none (the art).
struct PictureOption {
  enum class Mode { automatic, named, none };
  Mode mode = Mode::automatic;
  const Protocol* protocol = nullptr;  ///< with Mode::named
  bool operator==(const PictureOption&) const = default;
};
/// The option a "--picture=" value gives: "auto", "none" or a protocol's word; nothing for any other.
std::optional<PictureOption> pictureOption(std::string_view word);
/// Every value "--picture=" takes: "auto", the protocols' words in the table's order, "none".
std::vector<std::string_view> pictureWords();

}  // namespace utils::picture
