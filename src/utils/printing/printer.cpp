#include "utils/printing/printer.h"

#include <string>

#include "sys/io.h"
#include "sys/utf8.h"
#include "utils/args/args.h"
#include "utils/printing/format.h"
#include "utils/printing/picture.h"
#include "utils/printing/state.h"
#include "utils/printing/uwu.h"

namespace utils::printing {

namespace {
// Reused across rows so printing a long layout does not allocate per row.
std::string rowBuffer;
}  // namespace

void printLogoIfAtBeginningOfNewLine() {
  if (isInProgressLine) return;
  isInProgressLine = true;
  rowBuffer.clear();
  int64_t pad = logoWidth;
  if (logoIndex < logoLines.size()) {
    const std::string& row = logoLines[logoIndex];
    rowBuffer.append(row);
    pad -= static_cast<int64_t>(sys::codePointCount(row));
  }
  if (pad > 0) rowBuffer.append(static_cast<size_t>(pad), ' ');
  sys::out(rowBuffer);
  ++logoIndex;
}

void CutePrint(std::string_view message, std::string_view format) {
  printLogoIfAtBeginningOfNewLine();
  Format f = parseFormat(format);
  rowBuffer.assign(f.colorFormat);
  if (args::options.shoulduwuify && !f.noUwuOverride) {
    rowBuffer.append(uwuify(message));
  } else {
    rowBuffer.append(message);
  }
  rowBuffer.append("\x1b[0m");
  sys::out(rowBuffer);
}

void CuteNewLine() {
  printLogoIfAtBeginningOfNewLine();
  isInProgressLine = false;
  sys::out("\n");
}

void CutePrintEnd() {
  while (logoIndex < logoLines.size()) CuteNewLine();
  if (args::options.usepng) printPicture();
}

}  // namespace utils::printing
