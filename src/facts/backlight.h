// Screen brightness: every backlight under /sys/class/backlight.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "facts/amounts.h"
#include "facts/fact.h"

namespace facts {

/// One backlight's two files, their first lines; nothing where a file cannot be read.
struct Backlight {
  std::optional<std::string> brightness, maxBrightness;
};

/// The brightness and maximum of each backlight with two numbers, a maximum above 0 and a whole percentage that
/// fits 64 bits, in the order given.
std::vector<Usage> brightnessLevels(const std::vector<Backlight>& lights);
/// Each level as a whole percentage of its maximum, "80%", joined with ", "; empty when there is none.
std::string formatBrightness(const std::vector<Usage>& levels);

/// The levels of /sys/class/backlight/*, in name order, the first 64.
std::vector<Usage> readBrightness(Context& context);

/// The brightness keyword: each level as a whole percentage of its maximum.
struct Brightness {
  using Value = std::vector<Usage>;
  static Value read(Context& context) { return readBrightness(context); }
  static std::string display(const Value& levels) { return formatBrightness(levels); }
  static void json(const Value& levels, sys::JsonWriter& w);
};

}  // namespace facts
