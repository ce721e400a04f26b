#include "facts/processes.h"

#include "facts/common.h"
#include "sys/files.h"

namespace facts {

namespace {

// The largest pid_max Linux allows; /proc cannot hold more processes than that.
constexpr size_t kMaxListed = size_t{1} << 22;

bool allDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// Digits with at most one dot among them, as the kernel prints a load: "0.52".
bool isDecimal(std::string_view s) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos) return allDigits(s);
  return allDigits(s.substr(0, dot)) && allDigits(s.substr(dot + 1));
}

}  // namespace

size_t countProcessNames(const std::vector<sys::DirEntry>& entries) {
  size_t count = 0;
  for (const sys::DirEntry& entry : entries)
    if (allDigits(entry.name)) ++count;
  return count;
}

std::string loadavgValue(std::string_view text) {
  text = firstLine(text);
  std::string value;
  size_t pos = 0;
  for (int field = 0; field < 3; ++field) {
    size_t b = text.find_first_not_of(" \t", pos);
    if (b == std::string_view::npos) return {};
    size_t e = text.find_first_of(" \t", b);
    std::string_view v = text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    if (!isDecimal(v)) return {};
    if (field > 0) value += ' ';
    value += v;
    pos = e == std::string_view::npos ? text.size() : e;
  }
  return value;
}

std::string processes() {
  std::vector<sys::DirEntry> entries = sys::listFolder("/proc", kMaxListed);
  if (entries.empty()) return {};
  return std::to_string(countProcessNames(entries));
}

std::string loadavg() { return loadavgValue(sys::readKernelFile("/proc/loadavg", 256).value_or("")); }

}  // namespace facts
