#include "facts/session.h"

#include <charconv>
#include <cstdlib>

#include "facts/common.h"
#include "sys/config.h"
#include "sys/files.h"

namespace facts {

namespace {

void appendUnit(std::string& out, uint64_t count, const char* unit) {
  if (count == 0) return;
  if (!out.empty()) out += ", ";
  out += std::to_string(count) + " " + unit;
  if (count != 1) out += "s";
}

}  // namespace

std::string localeValue(std::string_view lcAll, std::string_view lang) {
  if (!lcAll.empty()) return std::string(lcAll);
  if (!lang.empty()) return std::string(lang);
  return "C";
}

std::string desktopValue(std::string_view currentDesktop, std::string_view sessionDesktop,
                         std::string_view desktopSession) {
  currentDesktop = currentDesktop.substr(0, currentDesktop.find(':'));
  for (std::string_view v : {currentDesktop, sessionDesktop, desktopSession})
    if (!v.empty()) return std::string(v);
  return {};
}

std::optional<uint64_t> parseUptimeSeconds(std::string_view text) {
  uint64_t seconds = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, seconds);
  if (ec != std::errc()) return std::nullopt;
  // The number must end where the kernel ends it: at the fraction, the next field or the line.
  if (stop != end && *stop != '.' && *stop != ' ' && *stop != '\n') return std::nullopt;
  return seconds;
}

std::string prettyDuration(uint64_t seconds) {
  std::string out;
  appendUnit(out, seconds / 86400, "day");
  appendUnit(out, seconds % 86400 / 3600, "hour");
  appendUnit(out, seconds % 3600 / 60, "min");
  if (out.empty()) out = std::to_string(seconds) + (seconds == 1 ? " sec" : " secs");
  return out;
}

std::string getShell() { return std::string(sys::envOrEmpty("SHELL")); }

std::string getTerminal() {
  // Set but empty still wins over TERM.
  if (std::getenv("TERM_PROGRAM") != nullptr) return std::string(sys::envOrEmpty("TERM_PROGRAM"));
  return std::string(sys::envOrEmpty("TERM"));
}

std::string locale() { return localeValue(sys::envOrEmpty("LC_ALL"), sys::envOrEmpty("LANG")); }

std::string desktop() {
  return desktopValue(sys::envOrEmpty("XDG_CURRENT_DESKTOP"), sys::envOrEmpty("XDG_SESSION_DESKTOP"),
                      sys::envOrEmpty("DESKTOP_SESSION"));
}

std::string init() { return readFirstLine("/proc/1/comm").value_or(""); }

std::optional<uint64_t> readUptimeSeconds() {
  std::optional<std::string> text = sys::readKernelFile("/proc/uptime", 256);
  return text ? parseUptimeSeconds(*text) : std::nullopt;
}

std::string uptimePretty() {
  std::optional<uint64_t> seconds = readUptimeSeconds();
  return seconds ? prettyDuration(*seconds) : std::string();
}

}  // namespace facts
