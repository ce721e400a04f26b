/*
 * Reads the uptime text held by the context and formats it in two styles. The plain path cuts at
 * the dot and shows hours, minutes and seconds; the pretty path parses strictly and shows days,
 * hours and minutes.
 */
#include "facts/uptime.h"

#include <charconv>

#include "facts/context.h"
#include "sys/text.h"

namespace facts {

namespace {

void appendUnit(std::string& out, uint64_t count, const char* unit) {
  if (count == 0) return;
  if (!out.empty()) out += ", ";
  out += std::to_string(count) + " " + unit;
  if (count != 1) out += "s";
}

}  // namespace

std::string_view parseUptime(std::string_view text) { return text.substr(0, text.find('.')); }

int64_t uptimeSeconds(std::string_view text) { return sys::parseDecimal(parseUptime(text)); }

int64_t Uptime::read(Context& context) { return uptimeSeconds(context.uptime()); }

// Hours are not folded into days: 90061 gives "25h 1m 1s".
std::string formatTime(int64_t seconds) {
  int64_t minutes = seconds / 60;
  int64_t secs = seconds - minutes * 60;
  int64_t hours = minutes / 60;
  int64_t mins = minutes - hours * 60;
  return std::to_string(hours) + "h " + std::to_string(mins) + "m " + std::to_string(secs) + "s";
}

std::optional<uint64_t> parseUptimeSeconds(std::string_view text) {
  uint64_t seconds = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, seconds);
  // Empty text, a leading blank or minus sign, and a number too large for 64 bits all end here.
  if (ec != std::errc()) return std::nullopt;
  // The number must end where the kernel ends it: at the fraction, the next field or the line.
  if (stop != end && *stop != '.' && *stop != ' ' && *stop != '\n') return std::nullopt;
  return seconds;
}

// Each remainder strips the larger units first: 90061 gives "1 day, 1 hour, 1 min", its last
// second dropped.
std::string prettyDuration(uint64_t seconds) {
  std::string out;
  appendUnit(out, seconds / 86400, "day");
  appendUnit(out, seconds % 86400 / 3600, "hour");
  appendUnit(out, seconds % 3600 / 60, "min");
  // Nothing was appended only when seconds is below 60, so 0 gives "0 secs".
  if (out.empty()) out = std::to_string(seconds) + (seconds == 1 ? " sec" : " secs");
  return out;
}

std::optional<uint64_t> UptimePretty::read(Context& context) { return parseUptimeSeconds(context.uptime()); }

}  // namespace facts
