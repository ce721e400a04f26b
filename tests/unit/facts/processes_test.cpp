#include "facts/processes.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

// Entries of those names, folders and not in turn: only the names count.
std::vector<sys::DirEntry> entries(std::initializer_list<const char*> names) {
  std::vector<sys::DirEntry> out;
  for (const char* name : names) out.push_back({name, out.size() % 2 == 0});
  return out;
}

TEST(CountProcessNames, OnlyAllDigitNames) {
  EXPECT_EQ(countProcessNames(entries({"1", "42", "self", "thread-self", "sys", "12a", "a12", "", "4194304", "net"})),
            3u);
  EXPECT_EQ(countProcessNames({}), 0u);
}

TEST(LoadavgValue, FirstThreeFields) {
  struct Case {
    std::string_view text;
    const char* value;
  } cases[] = {
      {"0.52 0.58 0.59 1/234 5678\n", "0.52 0.58 0.59"},
      {"12.00 100.25 0.00 3/1000 1\n", "12.00 100.25 0.00"},
      {"0.52  0.58\t0.59", "0.52 0.58 0.59"},
      {"0.52 0.58\n0.59 1/2 3\n", ""},  // the fields are on the first line
      {"0.52 0.58", ""},
      {"", ""},
      {"a b c d e\n", ""},
      {"0.52 0.5.8 0.59\n", ""},
      {"0.52 0.58 \x1b[31m\n", ""},
      {std::string_view("0.52 0\0 0.59\n", 13), ""},
      {"1 2 3\n", "1 2 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(loadavgValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace facts
