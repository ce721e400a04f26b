// The line printer: rows of a logo cell followed by styled pieces, written to a sink.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/args/args.h"
#include "utils/printing/colors.h"
#include "utils/terminal/lines.h"

namespace utils::printing {

struct Format;

/// Where the display's text goes, one call per write.
using Sink = std::function<void(std::string_view text)>;

/// The two-column display: the logo column, the bookkeeping of its rows, and the styling of each piece by a
/// colour table and the options, written to a sink; unknown format tokens are reported to a second one.
/// What a statement makes (its logo cell, styling, text, reset and line feed) is held until flush, so that it goes
/// out in one write; a diagnostic or a write outside the rows first writes what is held, so each still lands
/// exactly where it arises.
class Display {
 public:
  Display(Sink out, Sink diagnostics, const ColorTable& colors, const args::Options& options);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  /// Sets the logo column: its rows and the width of its cell.
  void setLogo(std::vector<std::string> rows);

  /// Begins a row with its logo cell unless one is in progress.
  void printLogoIfAtBeginningOfNewLine();
  /// Writes one styled piece on the current row.
  void print(std::string_view message, std::string_view format);
  /// Writes the lines as pieces of one format, which is read (and reported) once, the row ending between two.
  void printLines(const std::vector<std::string>& lines, std::string_view format);
  /// Ends the current row, beginning it first if none is in progress.
  void newLine();
  /// Prints the logo rows that no text row used, in one write.
  void printRemainingLogo();
  /// Writes what is held, in one write: at the end of each statement.
  void flush();
  /// Writes text as it is, outside the rows: the inline picture and the cursor moves around it.
  void write(std::string_view text) {
    flush();
    out_(text);
  }
  /// Writes a diagnostic to the diagnostics sink, where it arises in the display.
  void report(std::string_view text) {
    flush();
    diagnostics_(text);
  }

  const std::vector<std::string>& logoLines() const { return logoLines_; }
  int64_t logoWidth() const { return logoWidth_; }
  /// Rows begun so far, and so the index of the next logo row.
  uint64_t logoIndex() const { return logoIndex_; }
  /// A row has begun and not yet ended.
  bool isInProgressLine() const { return isInProgressLine_; }

  /// From now on the rows are followed as a terminal columns wide lays them out, the first beginning in
  /// startColumn, and logoEnded is called once, when the logo column's last row has ended.
  void followScreen(unsigned columns, unsigned startColumn, std::function<void()> logoEnded);
  /// The screen lines each ended row took, when followed.
  const terminal::ScreenLines* screen() const { return screen_ ? &*screen_ : nullptr; }

 private:
  Sink out_;
  Sink diagnostics_;
  const ColorTable* colors_;
  const args::Options* options_;
  std::vector<std::string> logoLines_;
  int64_t logoWidth_ = 0;
  uint64_t logoIndex_ = 0;
  bool isInProgressLine_ = false;
  std::string held_;  ///< not yet written; reused, so a long layout does not allocate per statement
  std::optional<terminal::ScreenLines> screen_;
  std::function<void()> logoEnded_;  ///< called once, then emptied

  Format readFormat(std::string_view format);
  void printStyled(std::string_view message, const Format& f, bool uwu = true);
};

struct RunState;

/// The design's operations of the line printer, on a run's display.
void CutePrint(Display& display, std::string_view message, std::string_view format);
void CuteNewLine(Display& display);
/// Ends the run's display: the remaining logo rows and, in picture mode, the inline picture.
void CutePrintEnd(RunState& state);

}  // namespace utils::printing
