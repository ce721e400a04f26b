/*
 * Checks the JSON output as exact text. The string tests go through appendJsonString, with escapes
 * and with bytes that are not valid UTF-8. The writer tests chain calls on a JsonWriter, which
 * places commas and colons itself, and compare the finished text.
 */
#include "sys/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace sys {
namespace {

std::string quoted(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

// The replacement character U+FFFD in UTF-8. As a literal of its own it joins its neighbours, and
// its last hex escape cannot swallow a hex digit that follows.
#define FFFD "\xEF\xBF\xBD"

TEST(JsonString, EscapesAndReplacesIllFormedUtf8) {
  using namespace std::string_view_literals;
  // Views rather than C strings, because one text contains a NUL and needs its full length. A
  // sequence that starts well and breaks off gives one replacement: E2 82 before "!" is one. Bytes
  // that cannot start or continue a sequence give one each: 80 may not follow E0, so E0 80 80
  // gives three.
  struct Case {
    std::string_view text;
    std::string_view json;
  } cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {R"(a"b\c/d)", R"("a\"b\\c/d")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"\x00\x01\x1b\x1f"sv, R"("\u0000\u0001\u001b\u001f")"},
      {"\x7f", "\"\x7f\""},  // DEL needs no escape
      {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x94\xA5", "\"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x94\xA5\""},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\"\xEF\xBF\xBF\xF4\x8F\xBF\xBF\""},  // U+FFFF, U+10FFFF
      {"\x80", "\"" FFFD "\""},                                              // stray continuation byte
      {"\xBF\x80", "\"" FFFD FFFD "\""},                                     // one each
      {"a\xC3", "\"a" FFFD "\""},                                            // truncated at the end
      {"\xE2\x82!", "\"" FFFD "!\""},                                        // truncated: one for the subpart
      {"\xF0\x9F\x94", "\"" FFFD "\""},                                      // three of four bytes
      {"\xC0\x80", "\"" FFFD FFFD "\""},                                     // overlong two-byte NUL
      {"\xC1\xBF", "\"" FFFD FFFD "\""},                                     // overlong
      {"\xE0\x80\x80", "\"" FFFD FFFD FFFD "\""},                            // overlong three-byte
      {"\xF0\x80\x80\x80", "\"" FFFD FFFD FFFD FFFD "\""},                   // overlong four-byte
      {"\xED\xA0\x80", "\"" FFFD FFFD FFFD "\""},                            // surrogate U+D800
      {"\xED\x9F\xBF", "\"\xED\x9F\xBF\""},                                  // U+D7FF is fine
      {"\xF4\x90\x80\x80", "\"" FFFD FFFD FFFD FFFD "\""},                   // past U+10FFFF
      {"\xF5\x80", "\"" FFFD FFFD "\""},                                     // lead byte never valid
      {"\xFF\xFE", "\"" FFFD FFFD "\""},
      {"\xC3\"", "\"" FFFD "\\\"\""},  // the quote is not swallowed
      {"\xE2\x0A", "\"" FFFD "\\n\""},
  };
  // Printing the text as a std::string escapes its odd bytes in the failure message.
  for (const auto& c : cases) EXPECT_EQ(quoted(c.text), c.json) << testing::PrintToString(std::string(c.text));
}

TEST(JsonWriter, PlacesCommasAndColonsInNestedValues) {
  JsonWriter w;
  w.beginObject();
  w.key("a").integer(-3);
  w.key("b").beginArray().endArray();
  w.key("c").beginObject().endObject();
  // Values of every kind in one array, with an object last, so that the commas have to be right
  // after literals and before a nested value.
  w.key("d").beginArray().boolean(true).boolean(false).null().beginObject().key("x").string("y").endObject();
  w.endArray();
  // The largest 64-bit unsigned value, which the signed integer() could not take. INT64_MIN below
  // is the other end.
  w.key("e").unsignedInteger(18446744073709551615u);
  w.key("f").integer(INT64_MIN);
  w.endObject();
  EXPECT_EQ(w.text(), R"({"a":-3,"b":[],"c":{},"d":[true,false,null,{"x":"y"}],"e":18446744073709551615,)"
                      R"("f":-9223372036854775808})");
}

TEST(JsonWriter, KeysAreEscapedLikeStrings) {
  JsonWriter w;
  w.beginObject().key("a\"\n").string("v").endObject();
  EXPECT_EQ(w.take(), R"({"a\"\n":"v"})");
}

// Numbers come in a short form that reads back as the same double: 0.1 stays "0.1", and 100.0 has
// no fraction. JSON has no NaN or infinity, so these become null.
TEST(JsonWriter, NumbersRoundTripAndNonFiniteIsNull) {
  struct Case {
    double value;
    const char* json;
  } cases[] = {
      {0.0, "0"},
      {12.5, "12.5"},
      {-0.25, "-0.25"},
      {100.0, "100"},
      {0.1, "0.1"},
      {1e21, "1e+21"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    JsonWriter w;
    w.beginArray().number(c.value).endArray();
    EXPECT_EQ(w.text(), std::string("[") + c.json + "]") << c.value;
  }
}

}  // namespace
}  // namespace sys
