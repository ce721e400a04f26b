/*
 * Lays out rows of a logo cell and styled text, gathering them in one buffer that flush hands to
 * the sink. Printing first makes sure a row has begun, then reads the format, then appends the
 * styled piece; ending a row may fire the one-time callback set by followScreen. Only flushed text
 * reaches the screen follower, so what goes through write, such as cursor moves, does not count
 * towards the rows' lines.
 */
#include "utils/printing/printer.h"

#include "sys/io.h"
#include "sys/text.h"
#include "sys/utf8.h"
#include "utils/printing/format.h"
#include "utils/printing/logo.h"
#include "utils/printing/picture.h"
#include "utils/printing/state.h"
#include "utils/printing/uwu.h"

namespace utils::printing {

// The table and options are kept as pointers: both must outlive the display, and later changes to
// them take effect.
Display::Display(Sink out, Sink diagnostics, const ColorTable& colors, const args::Options& options)
    : out_(std::move(out)), diagnostics_(std::move(diagnostics)), colors_(&colors), options_(&options) {}

void Display::setLogo(std::vector<std::string> rows) {
  logoWidth_ = measureLogo(rows);
  logoLines_ = std::move(rows);
}

void Display::printLogoIfAtBeginningOfNewLine() {
  if (isInProgressLine_) return;
  isInProgressLine_ = true;
  int64_t pad = logoWidth_;
  if (logoIndex_ < logoLines_.size()) {
    const std::string& row = logoLines_[logoIndex_];
    held_.append(row);
    pad -= static_cast<int64_t>(sys::codePointCount(row));
  }
  // Rows below the logo get a cell of blanks only, so text stays aligned: with a width of 12, a
  // row of 7 code points gets 5 blanks and a missing one 12.
  if (pad > 0) held_.append(static_cast<size_t>(pad), ' ');
  ++logoIndex_;
}

Format Display::readFormat(std::string_view format) {
  // Plain output reads the format as without colour, for its exemption from uwu alone.
  Format f = parseFormat(format, *colors_, options_->hascolor && !options_->plain,
                         [this](std::string_view text) { report(text); });
  if (options_->plain) f.colorFormat.clear();
  return f;
}

void Display::printStyled(std::string_view message, const Format& f, bool uwu) {
  held_.append(f.colorFormat);
  if (uwu && options_->shoulduwuify && !f.noUwuOverride) {
    held_.append(uwuify(message));
  } else {
    held_.append(message);
  }
  if (!options_->plain) held_.append("\x1b[0m");
}

void Display::print(std::string_view message, std::string_view format) {
  printLogoIfAtBeginningOfNewLine();
  printStyled(message, readFormat(format));
}

void Display::printLines(const std::vector<std::string>& lines, std::string_view format) {
  printLogoIfAtBeginningOfNewLine();
  const Format f = readFormat(format);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      newLine();
      printLogoIfAtBeginningOfNewLine();
    }
    // Each part between tabs goes through uwu as a word does, and the tabs are widened after it, so that the
    // columns line up in what is shown.
    std::string line;
    bool first = true;
    sys::forEachSplit(lines[i], '\t', [&](std::string_view part) {
      if (!first) line.push_back('\t');
      first = false;
      line.append(options_->shoulduwuify && !f.noUwuOverride ? uwuify(part) : std::string(part));
    });
    // The parts have already been through uwu, so it is switched off here.
    printStyled(terminal::widenTabs(line), f, false);
  }
}

void Display::newLine() {
  printLogoIfAtBeginningOfNewLine();
  isInProgressLine_ = false;
  held_.push_back('\n');
  if (logoEnded_ && logoIndex_ >= logoLines_.size()) {
    // The follower learns of this line feed only through flush, and the callback may read the
    // follower's rows.
    flush();
    // The callback is moved out and the member emptied before the call, so a row ended from inside
    // it cannot start it again.
    std::function<void()> call = std::move(logoEnded_);
    logoEnded_ = nullptr;
    call();
  }
}

void Display::followScreen(unsigned columns, unsigned startColumn, std::function<void()> logoEnded) {
  screen_.emplace(columns, startColumn);
  logoEnded_ = std::move(logoEnded);
}

void Display::printRemainingLogo() {
  while (logoIndex_ < logoLines_.size()) newLine();
  flush();
}

void Display::flush() {
  if (held_.empty()) return;
  // Emptied whether or not the sink returns: one that ends the run (a closed pipe) leaves nothing to write again.
  struct Empty {
    std::string& text;
    ~Empty() { text.clear(); }
  } empty{held_};
  // The follower is fed first, so its count already includes this text if the sink does not
  // return.
  if (screen_) screen_->feed(held_);
  out_(held_);
}

void CutePrint(Display& display, std::string_view message, std::string_view format) { display.print(message, format); }
void CuteNewLine(Display& display) { display.newLine(); }

void CutePrintEnd(RunState& state) {
  // The logo rows must be finished first, because printPicture moves the cursor up by the number
  // of rows begun.
  state.display.printRemainingLogo();
  if (state.picture) printPicture(state);
}

}  // namespace utils::printing
