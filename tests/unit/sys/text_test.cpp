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

TEST(ParseSigned, MinusThenDigitsWithin64Bits) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {
      {"54125", 54125},
      {"-4950", -4950},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"", {}},
      {"-", {}},
      {"+7", {}},
      {"54.1", {}},
      {"7\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseSigned(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(Trim, OnlyTheGivenCharactersAtEitherEnd) {
  struct Case {
    std::string_view text, chars, want;
  } cases[] = {
      {"  a b  ", " ", "a b"},
      {"\t a\t", " \t", "a"},
      {"a", " ", "a"},
      {"   ", " ", ""},
      {"", " ", ""},
      {"xxaxx", "x", "a"},
      {"ab", "", "ab"},
      {" \n\v\f\ra\r\n", " \t\n\v\f\r", "a"},
      {std::string_view("\0a\0", 3), std::string_view("\0", 1), "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.text, c.chars), c.want) << "\"" << c.text << "\"";
  EXPECT_EQ(trimBlanks(" \ta \n"), "a \n");
  EXPECT_EQ(trimSpace(" \ta \n"), "a");
  EXPECT_EQ(trimChar("\"a\"", '"'), "a");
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

TEST(SafeForTerminal, ControlsAndIllFormedBytesBecomeQuestionMarks) {
  struct Case {
    std::string_view text;
    std::string_view safe;
  } cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"\x1b]2;owned\x07", "?]2;owned?"},                  // window title, BEL included
      {"\x1b]52;c;ZXZpbA==\x1b\\", "?]52;c;ZXZpbA==?\\"},  // clipboard write, ESC \ terminator
      {"box\x1b[2J", "box?[2J"},                           // CSI from a host name
      {"Xeon\rCPU", "Xeon?CPU"},                           // CR over a label
      {"en_US\nFAKE ROW", "en_US?FAKE ROW"},               // LF that would start a row
      {"\a\b\t\v\f\x0e\x1f\x7f", "????????"},              // the rest of C0, and DEL
      {std::string_view("a\0b", 3), "a?b"},
      {"\x20~", " ~"},  // just past C0, and just before DEL
      {"\xc2\x9b"
       "31m",
       "?31m"},                    // C1 CSI, U+009B, one column, one "?"
      {"\xc2\x80\xc2\x9f", "??"},  // both ends of the C1 range
      {"\xc2\xa0\xc3\xa4\xe2\x82\xac\xf0\x9f\x94\xa5", "\xc2\xa0\xc3\xa4\xe2\x82\xac\xf0\x9f\x94\xa5"},  // kept
      {"\x9b"
       "31m\x9d"
       "0;OWNED\x9c",
       "?31m?0;OWNED?"},             // raw C1 bytes: a one-byte locale obeys them
      {"\xc2\x7f", "??"},            // a lead byte without its continuation, then DEL
      {"end\xc2", "end?"},           // a lead byte at the very end
      {"\xc0\xaf", "??"},            // overlong "/"
      {"\xe0\x80\xaf", "???"},       // overlong, three bytes
      {"\xed\xa0\x80", "???"},       // a surrogate
      {"\xf4\x90\x80\x80", "????"},  // past U+10FFFF
      {"\xf5\xff\xfe", "???"},       // bytes that are never UTF-8
      {"\xe2\x82x", "??x"},          // a sequence cut short: one "?" per byte
      {"\xf0\x9f\x94", "???"},
  };
  for (const auto& c : cases) {
    const std::string safe = safeForTerminal(c.text);
    EXPECT_EQ(safe, c.safe) << "\"" << c.text << "\"";
    // The same columns as before: each byte that is no code point counted one, and "?" is one.
    EXPECT_EQ(codePointCount(safe), codePointCount(c.text)) << "\"" << c.text << "\"";
  }
}

TEST(WithoutControlSequences, DropsCsiSequencesKeepsTheRest) {
  struct Case {
    std::string_view text;
    std::string_view plain;
  } cases[] = {
      {"", ""},
      {"\x1b[40m   \x1b[41m   ", "      "},
      {"\x1b[38:2::255:0:0mred\x1b[0m", "red"},
      {"a\x1b[1;31mb", "ab"},
      {"cut \x1b[12", "cut "},
      {"lone \x1b", "lone \x1b"},
      {"\x1b]0;title\a", "\x1b]0;title\a"},  // not a CSI sequence: left as it is
  };
  for (const auto& c : cases)
    EXPECT_EQ(withoutControlSequences(c.text), c.plain) << testing::PrintToString(std::string(c.text));
}

}  // namespace
}  // namespace sys
