// Screen brightness: every backlight under /sys/class/backlight.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace facts {

/// One backlight's two files, their first lines; nothing where a file cannot be read.
struct Backlight {
  std::optional<std::string> brightness, maxBrightness;
};

/// brightness as a whole percentage of maxBrightness for each backlight with two numbers (and a maximum
/// above 0), "80%", joined with ", " in the order given; empty when there is none.
std::string brightnessValue(const std::vector<Backlight>& lights);

/// The brightness keyword: /sys/class/backlight/*, in name order, the first 64.
std::string brightness();

}  // namespace facts
