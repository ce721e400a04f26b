// The info keywords: which system fact each one prints, and how.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/ending.h"
#include "facts/context.h"
#include "facts/fact.h"
#include "sys/json.h"
#include "utils/printing/state.h"

namespace app {

/// What a keyword's display read: the text, and the failure of its source where its fact gives one.
struct Shown {
  std::string text;
  sys::Error failure;
};

/// One info keyword: its name and its fact, read anew at every use and shown by either of its formatters.
struct Keyword {
  std::string_view name;
  Shown (*display)(facts::Context&);                      ///< the value as the layout prints it
  sys::Error (*json)(facts::Context&, sys::JsonWriter&);  ///< the value as the JSON report writes it; the
                                                          ///< failure of its source, as display gives it
  bool ownSequences = false;  ///< the display text is the program's own escape text (the palette), not outside text
  const Ending* ending = nullptr;  ///< which failures of its source end the display; none for most
};

/// The keyword row of fact F; a fact whose source can fail in a way that matters gives F::failure(value).
template <facts::Fact F>
constexpr Keyword row(std::string_view name, bool ownSequences = false, const Ending* ending = nullptr) {
  return {name,
          [](facts::Context& c) {
            const typename F::Value value = F::read(c);
            if constexpr (requires { F::failure(value); }) {
              return Shown{F::display(value), F::failure(value)};
            } else {
              return Shown{F::display(value), {}};
            }
          },
          [](facts::Context& c, sys::JsonWriter& w) {
            const typename F::Value value = F::read(c);
            F::json(value, w);
            if constexpr (requires { F::failure(value); }) {
              return F::failure(value);
            } else {
              return sys::Error{};
            }
          },
          ownSequences, ending};
}

/// Every info keyword: the facts, then one per package manager.
std::span<const Keyword> keywords();

/// The keyword named exactly name; null when there is none.
const Keyword* findKeyword(std::string_view name);

/// Reads the fact that keyword names and prints its display text with format; reports an unknown keyword.
void printInfo(utils::printing::RunState& state, std::string_view format, std::string_view keyword);

}  // namespace app
