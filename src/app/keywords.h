// The info keywords: which system fact each one prints, and how.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "facts/context.h"
#include "facts/fact.h"
#include "sys/json.h"
#include "utils/printing/state.h"

namespace app {

/// One info keyword: its name and its fact, read anew at every use and shown by either of its formatters.
struct Keyword {
  std::string_view name;
  std::string (*display)(facts::Context&);          ///< the value as the layout prints it
  void (*json)(facts::Context&, sys::JsonWriter&);  ///< the value as the JSON report writes it
  bool ownSequences = false;  ///< the display text is the program's own escape text (the palette), not outside text
};

/// The keyword row of fact F.
template <facts::Fact F>
constexpr Keyword row(std::string_view name, bool ownSequences = false) {
  return {name, [](facts::Context& c) { return F::display(F::read(c)); },
          [](facts::Context& c, sys::JsonWriter& w) { F::json(F::read(c), w); }, ownSequences};
}

/// Every info keyword: the facts, then one per package manager.
std::span<const Keyword> keywords();

/// The keyword named exactly name; null when there is none.
const Keyword* findKeyword(std::string_view name);

/// Reads the fact that keyword names and prints its display text with format; reports an unknown keyword.
void printInfo(utils::printing::RunState& state, std::string_view format, std::string_view keyword);

}  // namespace app
