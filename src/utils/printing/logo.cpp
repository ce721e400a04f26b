#include "utils/printing/logo.h"

#include <algorithm>

#include "asciiarts/asciiart.h"
#include "facts/distro.h"
#include "sys/files.h"
#include "sys/text.h"
#include "sys/utf8.h"
#include "utils/args/args.h"
#include "utils/printing/printer.h"
#include "utils/printing/state.h"

namespace utils::printing {

std::vector<std::string> splitLogo(std::string_view logo) {
  std::vector<std::string> rows;
  sys::forEachSplit(logo, '\n', [&](std::string_view row) { rows.emplace_back(row); });
  return rows;
}

int64_t measureLogo(const std::vector<std::string>& rows) {
  int64_t width = 0;
  for (const std::string& row : rows) width = std::max(width, static_cast<int64_t>(sys::codePointCount(row)) + 2);
  return width;
}

std::string pictureArea() {
  std::string area(pngWidth + 1, ' ');
  area.append(pngHeight, '\n');
  return area;
}

void CutePrintInit() {
  // Read even when an id is forced: an unreadable os-release ends every run here.
  std::string dist = facts::GetDistroVariable("ID");
  std::string logo =
      args::options.asciiforced ? asciiarts::GetAscii(args::options.forceddistro) : asciiarts::GetAscii(dist);
  if (args::options.noascii) logo.clear();
  if (args::options.usepng) logo = pictureArea();
  if (args::options.Customascii) logo = sys::readFileOrEmpty(args::options.asciidir);
  display().setLogo(splitLogo(logo));
}

}  // namespace utils::printing
