// --check: the colour table and the layout file looked over for mistakes, without a display.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/args/args.h"

namespace app {

/// One mistake in a file: the line it is on (counted from 1) and what is wrong there.
struct Problem {
  size_t line;
  std::string text;
};

/// Of candidates, the one closest to word in spelling (letter case ignored) when it is close enough to be
/// what was meant; nothing when none is. Of equally close ones the first.
std::optional<std::string_view> closestSpelling(std::string_view word, const std::vector<std::string_view>& candidates);

/// The mistakes in the text of a colour table file.
std::vector<Problem> checkColorTable(std::string_view text);

/// The mistakes in the text of a layout file, whose format tokens may name the colours colorNames.
std::vector<Problem> checkLayout(std::string_view text, std::vector<std::string_view> colorNames);

/// Reads both configuration files, creating neither, and the custom logo and picture files that options name
/// (the picture decoded), and writes
/// each mistake to standard error as "FILE:LINE: what is wrong", or one line to standard output when there is
/// none; a file that is not there yet is named on standard output with the run that creates it. The exit
/// status: 1 when something was wrong, else 0.
int runCheck(const utils::args::Options& options);

}  // namespace app
