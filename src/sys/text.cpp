#include "sys/text.h"

#include <charconv>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "sys/utf8.h"

namespace sys {

size_t findLineFeedBefore(std::string_view text, size_t from, char a, char b, char c) {
  // Where SSE2 is there, 16 positions are tested at once: a dpkg status file of 10,000 packages is 6.5 MB, and a
  // search line by line (memchr for each line feed, then a compare) took 1.5 to 2 ms of the 2 ms its keyword may
  // cost; this takes about 0.5 ms.
#ifdef __SSE2__
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i wantA = _mm_set1_epi8(a);
  const __m128i wantB = _mm_set1_epi8(b);
  const __m128i wantC = _mm_set1_epi8(c);
  for (; from + 17 <= text.size(); from += 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from + 1));
    __m128i starts = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, wantA), _mm_cmpeq_epi8(next, wantB)),
                                  _mm_cmpeq_epi8(next, wantC));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, lineFeed), starts)));
    if (hits != 0) return from + static_cast<size_t>(__builtin_ctz(hits));
  }
#endif
  for (size_t at = text.find('\n', from); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    if (at + 1 < text.size() && (text[at + 1] == a || text[at + 1] == b || text[at + 1] == c)) return at;
  }
  return std::string_view::npos;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) out += sep;
    out += parts[i];
  }
  return out;
}

std::string_view trim(std::string_view text, std::string_view chars) {
  // A loop over the few characters given: find_first_not_of calls memchr once for every character it passes,
  // a sixth of a default display's instructions.
  const auto trimmed = [chars](char c) {
    for (char t : chars) {
      if (t == c) return true;
    }
    return false;
  };
  size_t b = 0;
  size_t e = text.size();
  while (b < e && trimmed(text[b])) ++b;
  while (e > b && trimmed(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string_view trimSpace(std::string_view text) { return trim(text, " \t\n\v\f\r"); }

std::string_view trimBlanks(std::string_view text) { return trim(text, " \t"); }

std::string_view trimChar(std::string_view text, char c) { return trim(text, std::string_view(&c, 1)); }

int64_t parseDecimal(std::string_view text) {
  // from_chars takes no "+", and must not be handed a second sign after one we strip.
  size_t digits = 0;
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  } else if (!text.empty() && text[0] == '-') {
    digits = 1;
  }
  if (text.size() <= digits || text[digits] < '0' || text[digits] > '9') return 0;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
  return value;
}

namespace {

// All of text as a T: from_chars takes a "-" only where T is signed, and no "+" or space.
template <typename T>
std::optional<T> wholeNumber(std::string_view text, int base = 10) {
  T value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint64_t> parseUnsigned(std::string_view text, int base) { return wholeNumber<uint64_t>(text, base); }

std::optional<int64_t> parseSigned(std::string_view text) { return wholeNumber<int64_t>(text); }

std::optional<char> settingsEscape(char c) {
  switch (c) {
    case 's':
      return ' ';
    case 't':
      return '\t';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case '\\':
      return '\\';
    default:
      return std::nullopt;
  }
}

void appendReplaced(std::string& out, std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) {
    out.append(text);
    return;
  }
  size_t start = 0;
  for (;;) {
    size_t hit = text.find(from, start);
    if (hit == std::string_view::npos) break;
    out.append(text, start, hit - start).append(to);
    start = hit + from.size();
  }
  out.append(text, start);
}

std::string safeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Sequence seq = nextSequence(text);
    const auto lead = static_cast<unsigned char>(text[0]);
    // C0 and DEL are single bytes; C1 (U+0080 to U+009F) is 0xC2 followed by 0x80 to 0x9F.
    const bool control = seq.valid && (seq.length == 1 ? lead < 0x20 || lead == 0x7F
                                                       : lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0);
    if (!seq.valid) {
      out.append(seq.length, '?');  // one for each byte, as each counts one column
    } else if (control) {
      out.push_back('?');
    } else {
      out.append(text.substr(0, seq.length));
    }
    text.remove_prefix(seq.length);
  }
  return out;
}

std::string withoutControlSequences(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b' || i + 1 == text.size() || text[i + 1] != '[') {
      out.push_back(text[i]);
      continue;
    }
    i += 2;
    while (i < text.size() && (text[i] < '@' || text[i] > '~')) ++i;
  }
  return out;
}

}  // namespace sys
