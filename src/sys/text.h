// Small string helpers shared by the parsers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

/// Calls fn(piece) for every piece of text between separators; n separators give n + 1 pieces.
template <typename Fn>
void forEachSplit(std::string_view text, char sep, Fn&& fn) {
  size_t start = 0;
  for (;;) {
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
      fn(text.substr(start));
      return;
    }
    fn(text.substr(start, end - start));
    start = end + 1;
  }
}

/// The position of the next line feed at or after from that is followed by a, b or c; npos when there is none.
size_t findLineFeedBefore(std::string_view text, size_t from, char a, char b, char c);

/// parts joined with sep between each two: "a, b, c".
std::string join(const std::vector<std::string>& parts, std::string_view sep);

/// text without leading and trailing characters of chars; the one trimming that the others name.
std::string_view trim(std::string_view text, std::string_view chars);
/// text without leading and trailing ASCII white space.
std::string_view trimSpace(std::string_view text);
/// text without leading and trailing blanks and tabs (a line feed stays).
std::string_view trimBlanks(std::string_view text);

/// text with leading and trailing characters c removed.
std::string_view trimChar(std::string_view text, char c);

/// An optional sign followed by decimal digits, as a 64-bit integer; anything else, or out of range, gives 0.
int64_t parseDecimal(std::string_view text);

/// All of text as an unsigned number in base (decimal unless told: 16 takes both cases of a to f, no "0x");
/// nothing for empty text, any other character, or past 64 bits.
std::optional<uint64_t> parseUnsigned(std::string_view text, int base = 10);
/// All of text as a decimal number with an optional "-"; nothing for empty text, any other character, or past
/// 64 bits.
std::optional<int64_t> parseSigned(std::string_view text);

/// c lower-cased when it is an ASCII capital, else c itself.
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
/// c upper-cased when it is an ASCII small letter, else c itself.
inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// The escapes GKeyFile and KConfig decode alike: \s, \t, \n, \r and \\, by the character after the backslash;
/// nothing for any other.
std::optional<char> settingsEscape(char c);

/// Appends text to out with every occurrence of from replaced by to.
void appendReplaced(std::string& out, std::string_view text, std::string_view from, std::string_view to);

/// text safe to send to a terminal, so that nothing in it can act (a sequence, a carriage return over a label, a
/// line feed that starts a row): each control character, C0 (U+0000 to U+001F), DEL and C1 (U+0080 to U+009F),
/// becomes one "?", and so does each byte that is not part of well-formed UTF-8 (a raw C1 byte, which a terminal
/// in a one-byte locale obeys, included). Well-formed text otherwise stays as it is, with as many columns.
std::string safeForTerminal(std::string_view text);

/// text without its control sequences (ESC "[", parameters, a final byte from "@" to "~"): a sequence cut
/// short at the end goes too.
std::string withoutControlSequences(std::string_view text);

}  // namespace sys
