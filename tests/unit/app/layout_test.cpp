#include "app/layout.h"

#include <gtest/gtest.h>

namespace app {
namespace {

struct Case {
  const char* line;
  bool statement;
  const char* action;
  const char* format;
  const char* rest;
};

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
    if (!s) continue;
    EXPECT_EQ(s->action, c.action) << "line \"" << c.line << "\"";
    EXPECT_EQ(s->format, c.format) << "line \"" << c.line << "\"";
    EXPECT_EQ(s->rest, c.rest) << "line \"" << c.line << "\"";
  }
}

TEST(DefaultLayout, SixteenStatementsIn343Bytes) {
  EXPECT_EQ(kDefaultLayout.size(), 343u);
  EXPECT_FALSE(kDefaultLayout.ends_with('\n'));
  size_t lines = 1;
  for (char c : kDefaultLayout) lines += c == '\n';
  EXPECT_EQ(lines, 16u);
}

}  // namespace
}  // namespace app
