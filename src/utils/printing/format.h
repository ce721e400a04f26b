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

/// A format token of fixed meaning, which a colour table entry of the same name takes the place of.
struct StyleToken {
  std::string_view word;
  std::string_view escape;  ///< written before the piece
  bool noUwu;               ///< the piece is printed as written
};

/// Every format token of fixed meaning, in the order the manual names them.
inline constexpr StyleToken kStyleTokens[] = {
    {"bold", "\x1b[1m", false},
    {"italic", "\x1b[3m", false},
    {"nouwu", "", true},
    {"*", "", false},
};

/// The token of fixed meaning spelt word; nothing when there is none.
const StyleToken* findStyleToken(std::string_view word);

/// Parses "token|token|..." against a colour table; while colour is on, tokens it does not know are
/// collected in unknown, in order.
Format parseFormatWith(std::string_view format, const ColorTable& table, bool hascolor,
                       std::vector<std::string_view>& unknown);

/// parseFormatWith, reporting each token it does not know to report as "Unknown format code:  TOKEN\n".
Format parseFormat(std::string_view format, const ColorTable& table, bool hascolor,
                   const std::function<void(std::string_view)>& report);

}  // namespace utils::printing
