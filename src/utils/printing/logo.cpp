/*
 * Chooses the text of the logo column and turns it into rows and a cell width, which counts code
 * points rather than bytes.
 */
#include "utils/printing/logo.h"

#include <algorithm>

#include "asciiarts/asciiart.h"
#include "sys/text.h"
#include "sys/utf8.h"
#include "utils/printing/state.h"

namespace utils::printing {

std::vector<std::string> splitLogo(std::string_view logo) {
  std::vector<std::string> rows;
  sys::forEachSplit(logo, '\n', [&](std::string_view row) { rows.emplace_back(row); });
  return rows;
}

int64_t measureLogo(const std::vector<std::string>& rows) {
  int64_t width = 0;
  // The 2 is added per row, so an empty list measures 0, while a widest row of 10 code points
  // gives 12.
  for (const std::string& row : rows) width = std::max(width, static_cast<int64_t>(sys::codePointCount(row)) + 2);
  return width;
}

std::string pictureArea(const args::PictureSize& size) {
  std::string area(size.columns + 1, ' ');
  area.append(size.rows, '\n');
  return area;
}

std::string chooseLogo(const args::Options& o, bool pictureMode, std::string_view id, std::string_view customLogo) {
  std::string logo = o.asciiforced ? asciiarts::GetAscii(o.forceddistro) : asciiarts::GetAscii(id);
  // Later assignments win: picture mode replaces even a cleared logo, and the custom text replaces
  // both.
  if (o.noascii) logo.clear();
  if (pictureMode) logo = pictureArea(o.pictureSize);
  if (o.Customascii) logo = customLogo;
  return logo;
}

}  // namespace utils::printing
