// How long the system has been up, from /proc/uptime: the uptime keyword's hours, minutes and seconds, and the
// uptimePretty keyword's spelled-out duration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace facts {

/// The whole seconds of /proc/uptime text: everything before its first "." (all of it when there is none).
std::string_view parseUptime(std::string_view text);

/// Whole seconds since boot as decimal text, from /proc/uptime.
std::string getUptime();
/// The uptime keyword's seconds: getUptime() as a number, 0 when it is not one.
int64_t uptimeSeconds();

/// "Hh Mm Ss", with hours growing past a day.
std::string formatTime(int64_t seconds);

/// The whole seconds at the start of /proc/uptime text ("12345.67 54321.00" gives 12345); nothing when the
/// text does not start with a number.
std::optional<uint64_t> parseUptimeSeconds(std::string_view text);
/// "3 days, 4 hours, 5 mins": the non-zero units of seconds, singular for 1; under a minute "N secs".
std::string prettyDuration(uint64_t seconds);

/// The whole seconds of /proc/uptime; nothing when it cannot be read or does not start with a number.
std::optional<uint64_t> readUptimeSeconds();
/// The uptimePretty keyword: /proc/uptime.
std::string uptimePretty();

}  // namespace facts
