// How a terminal lays text out on its screen: the lines each row takes once long rows wrap.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace utils::terminal {

/// Follows text as a terminal of a given width shows it: a character that does not fit on the line goes to the
/// next (a row of exactly the width stays on one line, as terminals hold the wrap until the next character),
/// East Asian wide characters take two columns and combining ones none, escape sequences and control
/// characters none, a tab goes to the next multiple of 8 and a carriage return to the line's start.
/// The columns a character takes on the screen: 2 for East Asian wide characters, 0 for combining ones, else 1.
unsigned characterColumns(char32_t c);

/// text with each tab turned into blanks up to the next multiple of 8 columns from the text's start, its
/// characters counted as the screen shows them (text without other control characters or escape sequences).
std::string widenTabs(std::string_view text);

class ScreenLines {
 public:
  /// columns: the terminal's width; startColumn: where the first row begins, from 1.
  ScreenLines(unsigned columns, unsigned startColumn);

  /// Takes the next text written; an escape sequence or a character may be split between two calls.
  void feed(std::string_view text);
  /// The screen lines each row ended so far took (a row ends with a line feed), in order.
  const std::vector<unsigned>& rows() const { return rows_; }

 private:
  enum class State { text, escape, csi, string, stringEscape };
  void character(char32_t c);

  unsigned columns_;
  unsigned column_;     ///< from 0: the next character's column
  unsigned lines_ = 1;  ///< of the row in progress
  State state_ = State::text;
  std::string partial_;  ///< the start of a UTF-8 sequence the last text ended in
  std::vector<unsigned> rows_;
};

}  // namespace utils::terminal
