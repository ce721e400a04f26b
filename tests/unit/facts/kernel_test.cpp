/*
 * Checks how a host model text is picked from a product name, a version and a device tree string.
 * The first table settles which texts count as no value, and the second compares whole results of
 * formatHostModel, where such texts drop out before name, version and device tree are weighed
 * against each other.
 */
#include "facts/kernel.h"

#include <gtest/gtest.h>

#include <string>

namespace facts {
namespace {

// The whole text is compared once outer blanks are trimmed and case is ignored, so "None of these"
// stays a real model though it begins with a placeholder.
TEST(FactsHostModel, PlaceholdersAreNoValue) {
  struct Case {
    std::string_view value;
    bool placeholder;
  } cases[] = {
      {"", true},
      {" \t\n", true},
      {"To be filled by O.E.M.", true},
      {"to BE filled by o.e.m.\n", true},
      {"  Default string  ", true},
      {"System Product Name", true},
      {"System Version", true},
      {"Not Applicable", true},
      {"not specified", true},
      {"NONE", true},
      {"0123456789", true},
      {"Invalid", true},
      {"All Series", true},
      {"ThinkPad X1 Carbon Gen 9", false},
      {"None of these", false},
      {"To be filled by O.E.M", false},  // not the whole placeholder
      {"012345678", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPlaceholderModel(c.value), c.placeholder) << '"' << c.value << '"';
}

TEST(FactsHostModel, NameVersionThenDeviceTree) {
  using namespace std::string_view_literals;
  // A version or device tree text ends at its first line: "1.0\nmore\n" shows as 1.0. The sv
  // suffix keeps NUL bytes that a plain literal would lose on conversion.
  struct Case {
    std::string_view name, version, deviceTree, want;
  } cases[] = {
      {"20XW0026GE\n", "ThinkPad X1 Carbon Gen 9\n", "", "20XW0026GE (ThinkPad X1 Carbon Gen 9)"},
      {"  OptiPlex 7090 \n", "", "", "OptiPlex 7090"},
      {"Latitude 5420\n", "Not Specified\n", "", "Latitude 5420"},
      {"Latitude 5420\n", "1.0\nmore\n", "Board\0"sv, "Latitude 5420 (1.0)"},  // a real name wins
      {"System Product Name\n", "System Version\n", "Raspberry Pi 4 Model B Rev 1.4\0"sv,
       "Raspberry Pi 4 Model B Rev 1.4"},
      {"", "1.0", "Pine64 PinePhone\0\0\0"sv, "Pine64 PinePhone"},  // a version alone is no name
      {"", "", "\0\0"sv, ""},
      {"", "", "", ""},
      {"", "", " Board A \nline two\0"sv, "Board A"},
      {"", "", "a\0b\0"sv, "a\0b"sv},  // only trailing NULs go
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatHostModel(c.name, c.version, c.deviceTree), c.want) << '"' << c.name << "\" \"" << c.version << '"';
  }
}

}  // namespace
}  // namespace facts
