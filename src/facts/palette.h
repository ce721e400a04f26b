// The palette: eight blocks of background colour, for a look at the terminal's colours.
#pragma once

#include <string>

#include "facts/fact.h"

namespace facts {

/// The palette and paletteBright keywords: blocks on the backgrounds from first (40 or 100) on; in the JSON the
/// numbers of the terminal colours they show (0 to 7, 8 to 15).
template <int first>
struct Palette {
  using Value = int;
  static Value read(Context&) { return first; }
  static std::string display(const Value& background);
  static void json(const Value& background, sys::JsonWriter& w);
};
using PaletteNormal = Palette<40>;
using PaletteBright = Palette<100>;

}  // namespace facts
