// How long the system has been up, from /proc/uptime: the uptime keyword's hours, minutes and seconds, and the
// uptimePretty keyword's spelled-out duration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// The whole seconds of /proc/uptime text: everything before its first "." (all of it when there is none).
std::string_view parseUptime(std::string_view text);
/// The uptime keyword's seconds from /proc/uptime text: parseUptime as a decimal number, 0 when it is not one.
int64_t uptimeSeconds(std::string_view text);

/// "Hh Mm Ss", with hours growing past a day.
std::string formatTime(int64_t seconds);

/// The whole seconds at the start of /proc/uptime text ("12345.67 54321.00" gives 12345); nothing when the
/// text does not start with a number.
std::optional<uint64_t> parseUptimeSeconds(std::string_view text);
/// "3 days, 4 hours, 5 mins": the non-zero units of seconds, singular for 1; under a minute "N secs".
std::string prettyDuration(uint64_t seconds);

/// The uptime keyword: /proc/uptime read at every use. The JSON gives the seconds the display shows.
struct Uptime {
  using Value = int64_t;
  static Value read(Context& context);
  static std::string display(const Value& seconds) { return formatTime(seconds); }
  static void json(const Value& seconds, sys::JsonWriter& w) { w.integer(seconds); }
};

/// The uptimePretty keyword: the seconds of /proc/uptime spelled out; nothing when it does not start with a
/// number.
struct UptimePretty {
  using Value = std::optional<uint64_t>;
  static Value read(Context& context);
  static std::string display(const Value& seconds) { return seconds ? prettyDuration(*seconds) : std::string(); }
  static void json(const Value& seconds, sys::JsonWriter& w) { jsonCount(w, seconds); }
};

}  // namespace facts
