// What a terminal says about itself: the queries that ask it, and the parser of its answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace utils::terminal {

/// The cursor position (CPR): asked before and after the kitty query, it tells whether the terminal printed the
/// query as text.
inline constexpr std::string_view kPositionQuery = "\x1b[6n";
/// The kitty graphics query: a 1x1 RGB picture checked (a=q), never stored or shown.
inline constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
/// XTVERSION: the terminal's name and version.
inline constexpr std::string_view kVersionQuery = "\x1b[>q";
/// The size of a character cell in pixels.
inline constexpr std::string_view kCellSizeQuery = "\x1b[16t";
/// Primary device attributes (DA1): every terminal answers it, so it goes last and its answer ends the probe.
inline constexpr std::string_view kAttributesQuery = "\x1b[c";

/// Which queries one exchange sends: XTVERSION, the cell size and DA1 always, DA1 last.
enum class QuerySet {
  withoutKitty,        ///< inside tmux, which takes an APC it does not know for the pane's title
  kitty,               ///< the kitty query first
  kittyWithPositions,  ///< the kitty query between two cursor position queries
};
/// The queries of set, as one text.
std::string queries(QuerySet set);

/// A cursor position as the terminal reports it, from 1.
struct Position {
  unsigned row = 0;
  unsigned column = 0;
  bool operator==(const Position&) const = default;
};

/// The answers found in what a terminal sent.
struct Answers {
  bool kittyGraphics = false;  ///< the kitty query was answered OK
  std::string version;         ///< XTVERSION's text, empty when not answered
  unsigned cellWidth = 0;      ///< character cell in pixels, 0 when not answered
  unsigned cellHeight = 0;
  bool attributesSeen = false;       ///< DA1 was answered: nothing more is coming
  std::vector<unsigned> attributes;  ///< DA1's parameters
  std::vector<Position> positions;   ///< the first two cursor position reports, in the order they came

  /// DA1 lists 4: the terminal draws sixel graphics.
  bool sixel() const;
};

/// Reads the answers out of bytes from the terminal; anything else (keys typed meanwhile, answers to
/// queries not asked, a sequence cut short) is passed over.
Answers parseAnswers(std::string_view bytes);

/// What erases the text a terminal printed when it took the kitty query for text: positions are the cursor
/// before and after that query. The text began at the first position, so the cursor goes back there and that
/// line (and any the text wrapped onto) is erased to its end; empty when the cursor did not move.
std::string eraseQueryText(const std::vector<Position>& positions);

}  // namespace utils::terminal
