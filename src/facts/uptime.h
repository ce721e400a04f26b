// Uptime probe and duration text.
#pragma once

#include <cstdint>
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

}  // namespace facts
