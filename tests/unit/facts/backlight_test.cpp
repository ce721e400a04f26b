/*
 * Checks that brightnessLevels turns pairs of raw readings into percentages, skipping unusable
 * pairs, and that formatBrightness joins them in input order.
 */
#include "facts/backlight.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

TEST(BrightnessLevels, EachBacklightAsShown) {
  using S = std::optional<std::string>;
  struct Case {
    const char* what;
    // Each light holds the current level, then the maximum, as text: 1 of 8 is 12.5 and shows as
    // 13%.
    std::vector<Backlight> lights;
    const char* value;
  } cases[] = {
      {"one", {{"96000", "120000"}}, "80%"},
      {"halves up", {{"1", "8"}}, "13%"},
      {"two in order", {{"255", "255"}, {"0", "7"}}, "100%, 0%"},
      {"a maximum of 0", {{"0", "0"}, {"5", "10"}}, "50%"},
      {"not numbers", {{"bright", "100"}, {"50", "100 "}, {"-1", "100"}}, ""},
      {"a file missing", {{S(), "100"}, {"50", S()}}, ""},
      {"above the maximum", {{"300", "200"}}, "150%"},
      // The largest percentage there is, and one past 64 bits, which no value could show.
      {"percent at 2^64 - 1", {{"184467440737095516", "1"}}, "18446744073709551600%"},
      {"percent past 2^64", {{"18446744073709551614", "1"}, {"1", "2"}}, "50%"},
      {"none", {}, ""},
  };
  // A bad light drops out alone: 0 of 0 is skipped, while 5 of 10 beside it still gives 50%.
  for (const auto& c : cases) EXPECT_EQ(formatBrightness(brightnessLevels(c.lights)), c.value) << c.what;
}

}  // namespace
}  // namespace facts
