/*
 * Pins how one variable is read from the text of an os-release file.
 */
#include "data/data.h"

#include <gtest/gtest.h>

namespace data {
namespace {

// A later line overrides an earlier one, so "ID=a" then "ID=b" gives b. A variable that is absent
// and a line without "=" both give an empty text, so callers cannot tell them apart by the value.
TEST(OsRelease, Variables) {
  struct Case {
    const char* text;
    const char* var;
    const char* value;
  } cases[] = {
      {"ID=arch\n", "ID", "arch"},
      {"PRETTY_NAME=\"Arch Linux\"\n", "PRETTY_NAME", "Arch Linux"},
      {"NAME='Alpine'\n", "NAME", "'Alpine'"},  // single quotes stay
      {"ID = arch\n", "ID", "arch"},
      {"URL=https://x.example/?a=b\n", "URL", "https://x.example/?a=b"},  // kept whole after the first "="
      {"ID=arch\n", "VERSION", ""},
      {"ID=a\nID=b\n", "ID", "b"},
      {"ID=arch\r\n", "ID", "arch"},
      {"ID=\"\"quoted\"\"\n", "ID", "quoted"},
      {"no equals here\n", "no equals here", ""},
      {"", "ID", ""},
      {"=x\n", "", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseOsReleaseVariable(c.text, c.var), c.value) << c.text;
}

}  // namespace
}  // namespace data
