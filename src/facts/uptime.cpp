#include "facts/uptime.h"

#include "sys/files.h"
#include "sys/text.h"

namespace facts {

std::string_view parseUptime(std::string_view text) { return text.substr(0, text.find('.')); }

std::string getUptime() { return std::string(parseUptime(sys::readFileOrEmpty("/proc/uptime"))); }

int64_t uptimeSeconds() { return sys::parseDecimal(getUptime()); }

std::string formatTime(int64_t seconds) {
  int64_t minutes = seconds / 60;
  int64_t secs = seconds - minutes * 60;
  int64_t hours = minutes / 60;
  int64_t mins = minutes - hours * 60;
  return std::to_string(hours) + "h " + std::to_string(mins) + "m " + std::to_string(secs) + "s";
}

}  // namespace facts
