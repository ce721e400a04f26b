/*
 * Works out how many columns characters take and how many screen lines each row fills. ScreenLines
 * reads text as a small state machine: escape sequences pass without moving the column, printable
 * characters advance it and may wrap, and a line feed stores the row's line count. State, column
 * and any unfinished UTF-8 bytes survive between calls to feed, so text has to arrive in the order
 * it is written.
 */
#include "utils/terminal/lines.h"

#include <glib.h>

#include <algorithm>

#include "sys/utf8.h"

namespace utils::terminal {

unsigned characterColumns(char32_t c) {
  if (g_unichar_iszerowidth(c) != FALSE) return 0;
  return g_unichar_iswide(c) != FALSE ? 2 : 1;
}

std::string widenTabs(std::string_view text) {
  std::string out;
  size_t column = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\t') {
      // A tab always yields 1 to 8 blanks: from column 3 it adds 5, and from column 8 a full 8.
      const size_t blanks = 8 - column % 8;
      out.append(blanks, ' ');
      column += blanks;
      ++i;
      continue;
    }
    const sys::Utf8Sequence seq = sys::nextSequence(text.substr(i));
    // g_utf8_get_char needs valid UTF-8, so an invalid sequence is counted as one column without
    // being decoded.
    column += seq.valid ? characterColumns(g_utf8_get_char(text.data() + i)) : 1;
    out.append(text.substr(i, seq.length));
    i += seq.length;
  }
  return out;
}

// A width of 0 becomes 1, which keeps columns_ - 1 from wrapping round, and a start beyond the
// edge is moved to the last column.
ScreenLines::ScreenLines(unsigned columns, unsigned startColumn)
    : columns_(columns == 0 ? 1 : columns), column_(startColumn > 0 ? startColumn - 1 : 0) {
  if (column_ >= columns_) column_ = columns_ - 1;
}

void ScreenLines::character(char32_t c) {
  const unsigned width = characterColumns(c);
  if (width == 0) return;
  // A character that does not fit on the line goes whole to the next.
  if (column_ + width > columns_) {
    ++lines_;
    column_ = 0;
  }
  // The column may now equal the width: at 80 columns, the 80th character leaves column_ at 80 and
  // lines_ unchanged, and the 81st starts a new line.
  column_ += width;
}

void ScreenLines::feed(std::string_view text) {
  // Declared outside the branch because text becomes a view of it for the rest of the call.
  std::string joined;
  if (!partial_.empty()) {
    joined = partial_ + std::string(text);
    partial_.clear();
    text = joined;
  }
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    switch (state_) {
      case State::escape:
        // CSI, or a string (OSC, DCS, APC, PM, SOS) up to BEL or ST; any other is two bytes.
        state_ = b == '['                                                     ? State::csi
                 : (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') ? State::string
                                                                              : State::text;
        ++i;
        continue;
      case State::csi:
        if (b >= 0x40 && b <= 0x7E) state_ = State::text;
        ++i;
        continue;
      case State::string:
        if (b == 0x07) state_ = State::text;
        if (b == 0x1b) state_ = State::stringEscape;
        ++i;
        continue;
      case State::stringEscape:
        // An ESC inside a string ends it only when a backslash follows; otherwise the string goes
        // on.
        state_ = b == '\\' ? State::text : State::string;
        ++i;
        continue;
      case State::text:
        break;
    }
    if (b == 0x1b) {
      state_ = State::escape;
      ++i;
    } else if (b == '\n') {
      // The row in progress is not in rows_ until this point, and even an empty row counts as one
      // line.
      rows_.push_back(lines_);
      lines_ = 1;
      column_ = 0;
      ++i;
    } else if (b == '\r') {
      column_ = 0;
      ++i;
    } else if (b == '\t') {
      // Tabs stop at the last column; they never wrap.
      column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
      ++i;
    } else if (b == '\b') {
      if (column_ > 0) --column_;
      ++i;
    } else if (b < 0x20 || b == 0x7f) {
      ++i;
    } else if (b < 0x80) {
      character(b);
      ++i;
    } else {
      const sys::Utf8Sequence seq = sys::nextSequence(text.substr(i));
      if (seq.valid) {
        character(g_utf8_get_char(text.data() + i));
      } else if (i + seq.length == text.size() && seq.length < 4) {
        partial_.assign(text.substr(i));  // perhaps completed by the next text
        return;
      } else {
        character(0xFFFD);  // what terminals show for a byte out of place
      }
      i += seq.length;
    }
  }
}

}  // namespace utils::terminal
