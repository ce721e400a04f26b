/*
 * Checks the lookup of one variable in os-release text.
 */
#include "facts/distro.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

// The last assignment of a key wins, and only the first "=" separates key from value. Blanks
// around both are trimmed, then double quotes at the ends are removed, even doubled ones; single
// quotes stay. A missing key gives an empty string, the same as an empty value, so callers can't
// tell these apart. A line of NUL bytes doesn't stop the search.
TEST(OsRelease, Variables) {
  struct Case {
    std::string_view text;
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
      {"  PRETTY_NAME  =  \"Arch Linux\"  \n", "PRETTY_NAME", "Arch Linux"},
      {"PRETTY_NAME=\"a=b\"\n", "PRETTY_NAME", "a=b"},
      {"PRETTY_NAME='Arch Linux'", "PRETTY_NAME", "'Arch Linux'"},
      {"PRETTY_NAME=first\nPRETTY_NAME=second\n", "PRETTY_NAME", "second"},
      {"pretty_name=lower\nPRETTY_NAME\n", "PRETTY_NAME", ""},  // keys are case-sensitive; no "=", no value
      {std::string_view("ID=Alpine\n\0\0\0\nPRETTY_NAME=after zeros\n", 39), "PRETTY_NAME", "after zeros"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseOsReleaseVariable(c.text, c.var), c.value) << c.text;
}

}  // namespace
}  // namespace facts
