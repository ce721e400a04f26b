#include "facts/clock.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace facts {

std::string formatDateTime(const std::tm& local) {
  char buf[64];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local) == 0) return {};
  return buf;
}

std::optional<TerminalSize> terminalSizeOf(unsigned columns, unsigned rows) {
  if (columns == 0 || rows == 0) return std::nullopt;
  return TerminalSize{columns, rows};
}

std::string formatTerminalSize(const std::optional<TerminalSize>& size) {
  if (!size) return {};
  return std::to_string(size->columns) + "x" + std::to_string(size->rows);
}

std::tm civilTime(int64_t seconds) {
  // Days since 1970-01-01 to a proleptic Gregorian date, in eras of 400 years (146,097 days).
  int64_t days = seconds / 86400, rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  std::tm out{};
  out.tm_hour = static_cast<int>(rest / 3600);
  out.tm_min = static_cast<int>(rest / 60 % 60);
  out.tm_sec = static_cast<int>(rest % 60);
  out.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // from March 1st
  const int64_t shifted = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  out.tm_year = static_cast<int>(year - 1900);
  out.tm_mon = static_cast<int>(month - 1);
  out.tm_mday = static_cast<int>(day);
  out.tm_yday = kBefore[month - 1] + static_cast<int>(day) - 1 + (leap && month > 2 ? 1 : 0);
  return out;
}

std::string zoneFilePath(std::optional<std::string_view> tz, std::optional<std::string_view> tzdir) {
  if (!tz) return "/etc/localtime";
  if (tz->starts_with(':')) tz->remove_prefix(1);
  if (tz->empty()) return {};
  if (tz->starts_with('/')) return std::string(*tz);
  const std::string_view dir = tzdir && !tzdir->empty() ? *tzdir : "/usr/share/zoneinfo";
  return std::string(dir) + "/" + std::string(*tz);
}

namespace {

// Not gmtime_r: the C library loads the zone TZ names on its first conversion of any kind, so it would open the
// very FIFO this is to keep away from it.
std::optional<std::tm> utc(time_t t) { return civilTime(t); }

std::optional<std::tm> inZone(time_t t) {
  std::tm out{};
  if (::localtime_r(&t, &out) == nullptr) return std::nullopt;
  return out;
}

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

std::optional<std::tm> localTime(time_t t) {
  const std::optional<std::string_view> tz = environment("TZ");
  const std::string path = zoneFilePath(tz, environment("TZDIR"));
  if (path.empty()) return utc(t);
  // Opened without waiting: the C library would open a FIFO here and wait for a writer that never comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // No file: a TZ value is a rule that needs none; without TZ, the C library's answer is UTC.
    return tz ? inZone(t) : utc(t);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return utc(t);
  }
  // The C library reads the very file looked at, through its descriptor, then TZ goes back to what it was
  // for the programs the run starts. The zone stays loaded: nothing calls tzset again.
  const std::optional<std::string> saved = tz ? std::optional<std::string>(*tz) : std::nullopt;
  ::setenv("TZ", ("/proc/self/fd/" + std::to_string(fd)).c_str(), 1);
  ::tzset();
  std::optional<std::tm> out = inZone(t);
  if (saved) {
    ::setenv("TZ", saved->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::close(fd);
  return out;
}

std::string datetime() {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return {};
  std::optional<std::tm> local = localTime(now.tv_sec);
  return local ? formatDateTime(*local) : std::string();
}

std::optional<TerminalSize> readTerminalSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) return terminalSizeOf(size.ws_col, size.ws_row);
  // Output into a file or a pager from a terminal: the terminal the session runs in, as "stty size </dev/tty".
  const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (tty < 0) return std::nullopt;
  const bool sized = ::ioctl(tty, TIOCGWINSZ, &size) == 0;
  ::close(tty);
  return sized ? terminalSizeOf(size.ws_col, size.ws_row) : std::nullopt;
}

void TerminalSizeFact::json(const Value& size, sys::JsonWriter& w) {
  if (!size) {
    w.null();
    return;
  }
  w.beginObject();
  w.key("columns").unsignedInteger(size->columns);
  w.key("rows").unsignedInteger(size->rows);
  w.endObject();
}

}  // namespace facts
