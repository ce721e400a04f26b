/*
 * Pins how parseStatement cuts a layout line into action, format and rest, and the exact size and
 * shape of kDefaultLayout. The layout tests count statements with the same parser, so a failure in
 * the first test can bring the others down with it.
 */
#include "app/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sys/text.h"

namespace app {
namespace {

struct Case {
  const char* line;
  bool statement;
  const char* action;
  const char* format;
  const char* rest;
};

// The first blank ends the action, the second ends the format, and what follows is kept as it is,
// trailing blanks and carriage return included. Two blanks alone therefore make a statement of
// three empty parts, while "print red" has one blank and makes none.
TEST(ParseStatement, SplitsAtTheFirstTwoBlanks) {
  const Case cases[] = {
      {"print red hello  world", true, "print", "red", "hello  world"},
      {"print  red x", true, "print", "", "red x"},
      {"println red ", true, "println", "red", ""},
      {"info red  hostname", true, "info", "red", " hostname"},
      {"print white uptime:     ", true, "print", "white", "uptime:     "},
      {"print red x\r", true, "print", "red", "x\r"},
      {"  ", true, "", "", ""},
      {"print red", false, "", "", ""},
      {"print", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const Case& c : cases) {
    auto s = parseStatement(c.line);
    ASSERT_EQ(s.has_value(), c.statement) << "line \"" << c.line << "\"";
    // The row expected no statement, so there are no parts to compare.
    if (!s) continue;
    EXPECT_EQ(s->action, c.action) << "line \"" << c.line << "\"";
    EXPECT_EQ(s->format, c.format) << "line \"" << c.line << "\"";
    EXPECT_EQ(s->rest, c.rest) << "line \"" << c.line << "\"";
  }
}

// Lines that do not parse are dropped, so an empty line adds nothing to the count.
std::vector<Statement> statements(std::string_view text) {
  std::vector<Statement> out;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    if (auto s = parseStatement(line)) out.push_back(*s);
  });
  return out;
}

TEST(DefaultLayout, SixteenLinesEachEndedIn344Bytes) {
  EXPECT_EQ(kDefaultLayout.size(), 344u);
  EXPECT_TRUE(kDefaultLayout.ends_with('\n'));
  EXPECT_EQ(std::count(kDefaultLayout.begin(), kDefaultLayout.end(), '\n'), 16);
  // As many statements as newlines: no default line fails to parse.
  EXPECT_EQ(statements(kDefaultLayout).size(), 16u);
}

// A line added with echo >> is a statement of its own and leaves the last default one whole.
TEST(DefaultLayout, TakesAnAppendedLine) {
  const std::string text = std::string(kDefaultLayout) + "println orange|nouwu hi\n";
  auto s = statements(text);
  ASSERT_EQ(s.size(), 17u);
  EXPECT_EQ(s[15].action, "infoln");
  EXPECT_EQ(s[15].rest, "memoryAll");
  EXPECT_EQ(s[16].action, "println");
  EXPECT_EQ(s[16].format, "orange|nouwu");
  EXPECT_EQ(s[16].rest, "hi");
}

}  // namespace
}  // namespace app
