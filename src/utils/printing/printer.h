// The line printer: rows of a logo cell followed by styled pieces.
#pragma once

#include <string_view>

namespace utils::printing {

/// Begins a row with its logo cell unless one is in progress.
void printLogoIfAtBeginningOfNewLine();
/// Writes one styled piece on the current row.
void CutePrint(std::string_view message, std::string_view format);
/// Ends the current row, beginning it first if none is in progress.
void CuteNewLine();
/// Prints the logo rows no text row used and, in picture mode, the inline picture.
void CutePrintEnd();

}  // namespace utils::printing
