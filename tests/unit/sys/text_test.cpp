#include "sys/text.h"

#include <gtest/gtest.h>

#include <vector>

#include "sys/utf8.h"

namespace sys {
namespace {

TEST(ParseDecimal, SignAndDigitsOnly) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {
      {"255", 255},
      {"-5", -5},
      {"+7", 7},
      {"007", 7},
      {"", 0},
      {"+", 0},
      {"-", 0},
      {"+-5", 0},
      {"--5", 0},
      {"5\r", 0},
      {" 5", 0},
      {"5 ", 0},
      {"0x10", 0},
      {"1e3", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(ParseUnsigned, DigitsOnlyWithin64Bits) {
  struct Case {
    const char* text;
    std::optional<uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"", {}},
      {"+7", {}},
      {"-1", {}},
      {"7 ", {}},
      {"7\n", {}},
      {"1.5", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseUnsigned(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(ForEachSplit, EverySeparatorMakesAPiece) {
  std::vector<std::string> pieces;
  forEachSplit(" a  b ", ' ', [&](std::string_view p) { pieces.emplace_back(p); });
  EXPECT_EQ(pieces, (std::vector<std::string>{"", "a", "", "b", ""}));
}

TEST(AppendReplaced, AllOccurrences) {
  std::string out;
  appendReplaced(out, "uuxu", "u", "UwU");
  EXPECT_EQ(out, "UwUUwUxUwU");
}

TEST(CodePointCount, ValidAndInvalidUtf8) {
  struct Case {
    const char* text;
    size_t count;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA4", 1},
      {"\xF0\x9F\x94\xA5", 1},
      {"\xE2\x82\xAC!", 2},
      {"\x80", 1},              // stray continuation byte
      {"\xC3", 1},              // truncated sequence
      {"\xC0\x80", 2},          // overlong
      {"\xED\xA0\x80", 3},      // surrogate
      {"\xF4\x90\x80\x80", 4},  // beyond U+10FFFF
      {"\xE2\x82", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(codePointCount(c.text), c.count) << c.text;
}

TEST(SafeForTerminal, EscAndC1BecomeQuestionMarks) {
  struct Case {
    std::string_view text;
    std::string_view safe;
  } cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"\x1b]2;owned\x07", "?]2;owned\x07"},               // window title: BEL itself is no sequence
      {"\x1b]52;c;ZXZpbA==\x1b\\", "?]52;c;ZXZpbA==?\\"},  // clipboard write, ESC \\ terminator
      {"box\x1b[2J", "box?[2J"},                           // CSI from a host name
      {"\xc2\x9b"
       "31m",
       "?31m"},                                                  // C1 CSI, U+009B
      {"\xc2\x80\xc2\x9f", "??"},                                // both ends of the C1 range
      {"\xc2\x7f\xc2\xa0\xc3\xa4", "\xc2\x7f\xc2\xa0\xc3\xa4"},  // just outside it, and a letter, kept
      {"\x9b\x1b", "\x9b?"},                                     // a bare C1 byte is no UTF-8: kept
      {"end\xc2", "end\xc2"},                                    // a lead byte at the very end
      {std::string_view("a\0\x1b", 3), std::string_view("a\0?", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(safeForTerminal(c.text), c.safe) << "\"" << c.text << "\"";
}

}  // namespace
}  // namespace sys
