#include "utils/printing/uwu.h"

#include <gtest/gtest.h>

namespace utils::printing {
namespace {

struct Case {
  const char* in;
  const char* out;
};

TEST(Uwuify, RewritesEachWord) {
  const Case cases[] = {
      {"uptime:", "UwUptime:"},
      {"red", "wed"},
      {"memory", "memowy"},
      {"router", "woUwUtew"},
      {"Ubuntu", "UbUwUntUwU"},
      {"Uwu", "Uwu"},  // already contains uwu, any case
      {"xUWUx", "xUWUx"},
      {"owo", "OwOwOwO"},  // "owo" present: every o becomes OwO
      {"brown", "bwown"},  // no "owo": o untouched
      {"OWO", "OWO"},      // only lower-case o is replaced, but the test is case-blind
      {"Owo", "OwOwO"},
      {"you", "yoUwU"},  // "oUwU" lower-cases to "ouwu": no owo
      {"RUR", "RUR"},    // capitals stay
      {"", ""},
      {"a  b", "a  b"},  // blank runs survive
      {" run ", " wUwUn "},
      {"fluffyscan \xF0\x9F\x94\xA5", "flUwUffyscan \xF0\x9F\x94\xA5"},
      {"Test Linux 1.0", "Test LinUwUx 1.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(uwuify(c.in), c.out) << "input: \"" << c.in << "\"";
}

TEST(Uwuify, TestsEachWordOnItsOwn) {
  // "uwu" in one word does not exempt its neighbours.
  EXPECT_EQ(uwuify("uwu run"), "uwu wUwUn");
  // "owo" formed only after u becomes UwU: "oUwUo" has no "owo"; "ouo" neither.
  EXPECT_EQ(uwuify("ouo"), "oUwUo");
  EXPECT_EQ(uwuify("wow"), "wow");
  EXPECT_EQ(uwuify("owow"), "OwOwOwOw");
}

}  // namespace
}  // namespace utils::printing
