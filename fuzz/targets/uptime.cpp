// /proc/uptime text and the duration text of the seconds it gives.
#include "facts/uptime.h"

#include <charconv>
#include <string>

#include "check.h"
#include "sys/text.h"

namespace {

int64_t number(std::string_view& s, char unit) {
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  FUZZ_CHECK(ec == std::errc() && ptr < s.data() + s.size() && *ptr == unit);
  s.remove_prefix(static_cast<size_t>(ptr - s.data()) + 1);
  if (!s.empty() && s[0] == ' ') s.remove_prefix(1);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  std::string_view whole = facts::parseUptime(text);
  FUZZ_CHECK(whole.find('.') == std::string_view::npos && whole.data() == text.data());
  const int64_t seconds = sys::parseDecimal(whole);
  const std::string shown = facts::formatTime(seconds);
  std::string_view s = shown;
  int64_t h = number(s, 'h'), m = number(s, 'm'), sec = number(s, 's');
  FUZZ_CHECK(s.empty());
  // The parts are truncated quotients, so they carry the sign of the whole and add back up to it.
  FUZZ_CHECK(m > -60 && m < 60 && sec > -60 && sec < 60);
  FUZZ_CHECK(h == seconds / 3600 && m * 60 + sec == seconds % 3600);
  return 0;
}
