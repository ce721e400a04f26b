#include "facts/cpu.h"

#include <charconv>
#include <cstdio>

#include "facts/common.h"
#include "sys/dir.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

/// All of text as an unsigned decimal number.
std::optional<uint64_t> parseUnsigned(std::string_view text) {
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "8-Core", "16-Core": a core count that says nothing the count in brackets does not.
bool isCoreCount(std::string_view word) {
  static constexpr std::string_view kSuffix = "-Core";
  if (word.size() <= kSuffix.size() || !word.ends_with(kSuffix)) return false;
  word.remove_suffix(kSuffix.size());
  return word.find_first_not_of("0123456789") == std::string_view::npos;
}

// The largest cpuinfo_max_freq of the cpufreq policies, in kHz.
std::optional<uint64_t> maxFrequency() {
  static constexpr char kDir[] = "/sys/devices/system/cpu/cpufreq";
  // Linux counts at most 8192 CPUs, each in one policy; the rest of a larger folder is not worth reading.
  static constexpr size_t kMaxListed = size_t{1} << 14;
  std::optional<uint64_t> best;
  for (const sys::DirEntry& entry : sys::listFolder(kDir, kMaxListed)) {
    if (!entry.name.starts_with("policy")) continue;
    std::string path = std::string(kDir) + "/" + entry.name + "/cpuinfo_max_freq";
    std::optional<std::string> text = sys::readKernelFile(path, 64);
    if (!text) continue;
    std::optional<uint64_t> kHz = parseUnsigned(firstLine(*text));
    if (kHz && (!best || *kHz > *best)) best = kHz;
  }
  return best;
}

}  // namespace

std::string cleanCpuName(std::string_view name) {
  for (std::string_view cut : {" @ ", " with Radeon", " w/ Radeon"}) name = name.substr(0, name.find(cut));
  std::string unmarked;
  for (size_t i = 0; i < name.size();) {
    std::string_view rest = name.substr(i);
    if (rest.starts_with("(R)")) {
      i += 3;
    } else if (rest.starts_with("(TM)") || rest.starts_with("(tm)")) {
      i += 4;
    } else {
      unmarked.push_back(name[i++]);
    }
  }
  std::string out;
  sys::forEachSplit(unmarked, ' ', [&](std::string_view word) {
    if (word.empty() || word == "CPU" || word == "Processor" || isCoreCount(word)) return;
    if (!out.empty()) out.push_back(' ');
    out.append(word);
  });
  return std::string(trimBlanks(out));
}

std::optional<uint64_t> countCpuList(std::string_view list) {
  list = firstLine(list);
  if (list.empty()) return std::nullopt;
  uint64_t count = 0;
  bool valid = true;
  sys::forEachSplit(list, ',', [&](std::string_view item) {
    size_t dash = item.find('-');
    std::optional<uint64_t> first = parseUnsigned(item.substr(0, dash));
    std::optional<uint64_t> last = dash == std::string_view::npos ? first : parseUnsigned(item.substr(dash + 1));
    if (!first || !last || *last < *first || *last - *first >= UINT64_MAX - count) {
      valid = false;
      return;
    }
    count += *last - *first + 1;
  });
  if (!valid) return std::nullopt;
  return count;
}

bool scanCpuinfoLine(CpuinfoScan& scan, std::string_view line) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return true;
  std::string_view key = trimBlanks(line.substr(0, colon));
  if (key == "processor") {
    ++scan.processors;
  } else if (key == "model name" && !scan.modelName) {
    scan.modelName = std::string(trimBlanks(line.substr(colon + 1)));
  } else if (key == "Hardware" && !scan.hardware) {
    scan.hardware = std::string(trimBlanks(line.substr(colon + 1)));
  }
  return scan.countProcessors || !scan.modelName;
}

std::string formatCpu(std::string_view name, uint64_t count, std::optional<uint64_t> maxKHz) {
  if (name.empty()) return {};
  std::string text = std::string(name) + " (" + std::to_string(count) + ")";
  if (maxKHz) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " @ %.2f GHz", static_cast<double>(*maxKHz) / 1e6);
    text += buf;
  }
  return text;
}

std::string getCpu() {
  std::optional<uint64_t> online;
  if (std::optional<std::string> list = readFirstLine("/sys/devices/system/cpu/online")) online = countCpuList(*list);
  CpuinfoScan scan;
  scan.countProcessors = !online;
  // The kernel makes /proc/cpuinfo as it is read, one processor at a time (each with a clock reading): a first
  // read of 1 KiB, which holds the first name, costs a third of a 4 KiB one (28 us against 74).
  static constexpr size_t kChunk = 1024;
  sys::forEachFileLine(
      "/proc/cpuinfo", [&](std::string_view line) { return scanCpuinfoLine(scan, line); }, size_t{16} * 1024 * 1024,
      kChunk);
  std::string name = cleanCpuName(scan.modelName ? *scan.modelName : scan.hardware.value_or(""));
  if (name.empty()) return {};
  return formatCpu(name, online.value_or(scan.processors), maxFrequency());
}

}  // namespace facts
