// The info keywords: which system fact each one prints, and how.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/json.h"

namespace app {

/// One info keyword: its name and two formatters over the fact it names, which run the fact anew at every use.
struct Keyword {
  std::string_view name;
  std::function<std::string()> display;  ///< the value as the layout prints it
  /// The value as the JSON report writes it; empty for a fact that is its display text (null when empty).
  std::function<void(sys::JsonWriter&)> json = {};
  bool ownSequences = false;  ///< the display text is the program's own escape text (the palette), not outside text
};

/// Every info keyword: the original nine, the facts added since, and one per package manager.
const std::vector<Keyword>& keywords();

/// The keyword named exactly name; null when there is none.
const Keyword* findKeyword(std::string_view name);

/// Runs the fact that keyword names and prints its display text with format; reports an unknown keyword.
void printInfo(std::string_view format, std::string_view keyword);

}  // namespace app
