#include "facts/processes.h"

#include <charconv>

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

bool isProcessFolderName(std::string_view name) { return allDigits(name); }

size_t countProcessNames(const std::vector<sys::DirEntry>& entries) {
  size_t count = 0;
  for (const sys::DirEntry& entry : entries)
    if (isProcessFolderName(entry.name)) ++count;
  return count;
}

std::optional<std::array<std::string_view, 3>> parseLoadavg(std::string_view text) {
  std::array<std::string_view, 3> fields;
  if (splitBlankFields(firstLine(text), fields) < 3) return std::nullopt;
  for (std::string_view v : fields)
    if (!isDecimal(v)) return std::nullopt;
  return fields;
}

std::string loadavgValue(std::string_view text) {
  std::optional<std::array<std::string_view, 3>> fields = parseLoadavg(text);
  if (!fields) return {};
  std::string value;
  for (std::string_view v : *fields) {
    if (!value.empty()) value += ' ';
    value += v;
  }
  return value;
}

std::optional<std::array<double, 3>> readLoadavg() {
  std::optional<std::string> text = sys::readKernelFile("/proc/loadavg", 256);
  std::optional<std::array<std::string_view, 3>> fields = text ? parseLoadavg(*text) : std::nullopt;
  if (!fields) return std::nullopt;
  std::array<double, 3> loads{};
  for (size_t i = 0; i < 3; ++i)
    std::from_chars((*fields)[i].data(), (*fields)[i].data() + (*fields)[i].size(), loads[i]);
  return loads;
}

std::optional<uint64_t> countProcesses() {
  std::vector<sys::DirEntry> entries = sys::listFolder("/proc", kMaxListed);
  if (entries.empty()) return std::nullopt;
  return countProcessNames(entries);
}

std::string processes() {
  std::optional<uint64_t> n = countProcesses();
  return n ? std::to_string(*n) : std::string();
}

std::string loadavg() { return loadavgValue(sys::readKernelFile("/proc/loadavg", 256).value_or("")); }

}  // namespace facts
