/*
 * Formats byte counts and percentages as text and writes usages to the JSON report. Both forms of
 * a percentage come from one exact 128-bit rounding: percent prints it in full, while
 * wholePercent, which the JSON members use, caps it at 64 bits. A total of 0 gives 0 percent in
 * either.
 */
#include "facts/amounts.h"

#include <cstdio>
#include <iterator>

namespace facts {

std::string size(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  // For 1572864 bytes, the shift by 20 leaves 1 and the shift by 30 leaves 0, so unit stops at 1
  // and the value is "1.50 MiB". The largest shift tried is 60, within the width of the type.
  size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && bytes >> (10 * (unit + 2)) != 0) ++unit;
  double value = static_cast<double>(bytes) / static_cast<double>(uint64_t{1} << (10 * (unit + 1)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f %s", value, kUnits[unit]);
  return buf;
}

namespace {

__extension__ using Wide = unsigned __int128;

// Nearest integer to 100 * used / total, halves up, exactly: floor((200 * used + total) / (2 * total)).
Wide roundedPercent(uint64_t used, uint64_t total) {
  // 1 of 8 is 12.5 percent: (200 + 8) / 16 gives 13. The product 200 * used can pass 64 bits,
  // hence Wide.
  return total == 0 ? 0 : (Wide(200) * used + total) / (Wide(2) * total);
}

}  // namespace

bool fitsPercent(uint64_t used, uint64_t total) { return roundedPercent(used, total) <= UINT64_MAX; }

uint64_t wholePercent(uint64_t used, uint64_t total) {
  Wide rounded = roundedPercent(used, total);
  return rounded > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(rounded);
}

std::string percent(uint64_t used, uint64_t total) {
  Wide rounded = roundedPercent(used, total);
  // used far above total gives more than 64 bits of percent: print all of it, digit by digit.
  std::string text = "%";
  // The test comes last so that 0 still gives one digit.
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(rounded % 10)));
    rounded /= 10;
  } while (rounded != 0);
  return text;
}

std::string usage(uint64_t used, uint64_t total) {
  return size(used) + " / " + size(total) + " (" + percent(used, total) + ")";
}

// The caller must have an object open in w, as jsonUsage does.
void jsonUsageMembers(sys::JsonWriter& w, const Usage& u) {
  w.key("used").unsignedInteger(u.used);
  w.key("total").unsignedInteger(u.total);
  w.key("percent").unsignedInteger(wholePercent(u.used, u.total));
}

void jsonUsage(sys::JsonWriter& w, const std::optional<Usage>& u) {
  if (!u) {
    w.null();
    return;
  }
  w.beginObject();
  jsonUsageMembers(w, *u);
  w.endObject();
}

}  // namespace facts
