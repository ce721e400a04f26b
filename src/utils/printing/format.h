// Format specifications: which escape texts style a piece, and whether it is exempt from uwu.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/printing/colors.h"

namespace utils::printing {

struct Format {
  bool noUwuOverride = false;  ///< the piece is printed as written
  std::string colorFormat;     ///< escape texts to write before the piece
};

/// Parses "token|token|..." against a colour table; while colour is on, tokens it does not know are
/// collected in unknown, in order.
Format parseFormatWith(std::string_view format, const ColorTable& table, bool hascolor,
                       std::vector<std::string_view>& unknown);

/// parseFormatWith, reporting each token it does not know to report as "Unknown format code:  TOKEN\n".
Format parseFormat(std::string_view format, const ColorTable& table, bool hascolor,
                   const std::function<void(std::string_view)>& report);

}  // namespace utils::printing
