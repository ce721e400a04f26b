#include "facts/cpu.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "facts/context.h"
#include "facts/fields.h"
#include "sys/dir.h"
#include "sys/files.h"
#include "sys/samples.h"
#include "sys/text.h"

namespace facts {

namespace {

// "8-Core", "16-Core", "32-Cores": a core count that says nothing the count in brackets does not.
bool isCoreCount(std::string_view word) {
  if (word.ends_with('s')) word.remove_suffix(1);
  static constexpr std::string_view kSuffix = "-Core";
  if (word.size() <= kSuffix.size() || !word.ends_with(kSuffix)) return false;
  word.remove_suffix(kSuffix.size());
  return word.find_first_not_of("0123456789") == std::string_view::npos;
}

// "2.60 GHz" of a clock in kHz.
std::string gigahertz(uint64_t kHz) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f GHz", static_cast<double>(kHz) / 1e6);
  return buf;
}

// All of /proc/cpuinfo: one processor after another.
constexpr size_t kCpuinfoLimit = size_t{16} * 1024 * 1024;

}  // namespace

std::string cleanCpuName(std::string_view name) {
  for (std::string_view cut : {" @ ", " with Radeon", " w/ Radeon"}) name = name.substr(0, name.find(cut));
  // A mark is dropped as soon as its last byte arrives, so what is left around a dropped one ("(" and "R)" of
  // "((TM)R)") cannot join into a new one.
  std::string unmarked;
  for (char c : name) {
    unmarked.push_back(c);
    for (std::string_view mark : {"(R)", "(TM)", "(tm)"}) {
      if (std::string_view(unmarked).ends_with(mark)) unmarked.resize(unmarked.size() - mark.size());
    }
  }
  std::string out;
  sys::forEachSplit(unmarked, ' ', [&](std::string_view word) {
    if (word.empty() || word == "Processor" || isCoreCount(word)) return;
    if (!out.empty()) out.push_back(' ');
    out.append(word);
  });
  // "CPU" says nothing only at the end: inside a name ("QEMU Virtual CPU version 2.5+") it is part of it.
  if (out == "CPU") return {};
  if (std::string_view(out).ends_with(" CPU")) out.resize(out.size() - 4);
  return std::string(sys::trimBlanks(out));
}

std::optional<uint64_t> countCpuList(std::string_view list) {
  list = firstLine(list);
  if (list.empty()) return std::nullopt;
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  bool valid = true;
  sys::forEachSplit(list, ',', [&](std::string_view item) {
    size_t dash = item.find('-');
    std::optional<uint64_t> first = sys::parseUnsigned(item.substr(0, dash));
    std::optional<uint64_t> last = dash == std::string_view::npos ? first : sys::parseUnsigned(item.substr(dash + 1));
    if (!first || !last || *last < *first) {
      valid = false;
      return;
    }
    ranges.emplace_back(*first, *last);
  });
  if (!valid) return std::nullopt;
  // Each CPU once, however often the list names it: the ranges merged where they meet or overlap.
  std::sort(ranges.begin(), ranges.end());
  uint64_t count = 0;
  for (size_t i = 0; i < ranges.size();) {
    auto [first, last] = ranges[i];
    for (++i; i < ranges.size() && (last == UINT64_MAX || ranges[i].first <= last + 1); ++i)
      last = std::max(last, ranges[i].second);
    if (last - first >= UINT64_MAX - count) return std::nullopt;
    count += last - first + 1;
  }
  return count;
}

bool scanCpuinfoLine(CpuinfoScan& scan, std::string_view line) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return true;
  std::string_view key = sys::trimBlanks(line.substr(0, colon));
  if (key == "processor") {
    ++scan.processors;
  } else if (key == "model name" && !scan.modelName) {
    scan.modelName = std::string(sys::trimBlanks(line.substr(colon + 1)));
  } else if (key == "Hardware" && !scan.hardware) {
    scan.hardware = std::string(sys::trimBlanks(line.substr(colon + 1)));
  }
  return scan.countProcessors || !scan.modelName;
}

std::optional<uint64_t> parseCpuMHz(std::string_view value) {
  value = sys::trimBlanks(value);
  const size_t dot = value.find('.');
  std::optional<uint64_t> mhz = sys::parseUnsigned(value.substr(0, dot));
  if (!mhz || *mhz > UINT64_MAX / 1000) return std::nullopt;
  uint64_t kHz = *mhz * 1000;
  if (dot != std::string_view::npos) {
    const std::string_view fraction = value.substr(dot + 1);
    if (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    uint64_t scale = 100;
    for (size_t i = 0; i < fraction.size() && i < 3; ++i, scale /= 10)
      kHz += static_cast<uint64_t>(fraction[i] - '0') * scale;
    if (kHz < *mhz * 1000) return std::nullopt;
  }
  return kHz;
}

std::optional<uint64_t> highestCpuMHz(std::string_view cpuinfo) {
  std::optional<uint64_t> best;
  sys::forEachSplit(cpuinfo, '\n', [&](std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || sys::trimBlanks(line.substr(0, colon)) != "cpu MHz") return;
    std::optional<uint64_t> kHz = parseCpuMHz(line.substr(colon + 1));
    if (kHz && (!best || *kHz > *best)) best = kHz;
  });
  return best;
}

std::string formatCpu(std::string_view name, uint64_t count, std::optional<uint64_t> maxKHz) {
  if (name.empty()) return {};
  std::string text = std::string(name) + " (" + std::to_string(count) + ")";
  if (maxKHz) text += " @ " + gigahertz(*maxKHz);
  return text;
}

std::string formatCpuClocks(const CpuClocks& clocks) {
  if (clocks.currentKHz && clocks.maxKHz) return gigahertz(*clocks.currentKHz) + " / " + gigahertz(*clocks.maxKHz);
  if (clocks.currentKHz) return gigahertz(*clocks.currentKHz);
  if (clocks.maxKHz) return gigahertz(*clocks.maxKHz);
  return {};
}

std::optional<uint64_t> policyFrequency(Context& context, std::string_view file) {
  static constexpr char kDir[] = "/sys/devices/system/cpu/cpufreq";
  // Linux counts at most 8192 CPUs, each in one policy; of a larger folder the first by name are read.
  static constexpr size_t kMaxListed = size_t{1} << 14;
  std::optional<uint64_t> best;
  for (const sys::DirEntry& entry : context.folder(kDir, kMaxListed)) {
    if (!entry.name.starts_with("policy")) continue;
    std::string path = std::string(kDir).append("/").append(entry.name).append("/").append(file);
    std::optional<std::string> text = context.files().read(path, 64);
    if (!text) continue;
    std::optional<uint64_t> kHz = sys::parseUnsigned(firstLine(*text));
    if (kHz && (!best || *kHz > *best)) best = kHz;
  }
  return best;
}

std::optional<uint64_t> cpuinfoClock(Context& context) {
  return highestCpuMHz(context.files().read("/proc/cpuinfo", kCpuinfoLimit).value_or(""));
}

CpuClocks readCpuClocks(Context& context) {
  CpuClocks clocks{policyFrequency(context, "scaling_cur_freq"), policyFrequency(context, "cpuinfo_max_freq")};
  if (!clocks.currentKHz || !clocks.maxKHz) {
    const std::optional<uint64_t> cpuinfo = cpuinfoClock(context);
    if (!clocks.currentKHz) clocks.currentKHz = cpuinfo;
    if (!clocks.maxKHz) clocks.maxKHz = cpuinfo;
  }
  return clocks;
}

std::optional<Cpu> readCpu(Context& context) {
  std::optional<uint64_t> online;
  if (std::optional<std::string> list = context.firstLine("/sys/devices/system/cpu/online")) {
    online = countCpuList(*list);
  }
  // The kernel makes /proc/cpuinfo as it is read, one processor at a time: the first processor, which holds
  // the name, fits the first 4 KiB (which the vm keyword reads too); counting processors, a name at the end,
  // or a clock from "cpu MHz" without cpufreq, needs all of it.
  std::optional<uint64_t> clock = policyFrequency(context, "cpuinfo_max_freq");
  CpuinfoScan scan;
  for (size_t limit : {clock ? kCpuinfoHead : kCpuinfoLimit, kCpuinfoLimit}) {
    scan = CpuinfoScan{};
    scan.countProcessors = !online;
    const std::string cpuinfo = context.files().read("/proc/cpuinfo", limit).value_or("");
    const bool cut = cpuinfo.size() >= limit;
    // Of a text that was cut, the last line may be a part.
    const std::string_view whole = cut ? std::string_view(cpuinfo).substr(0, cpuinfo.rfind('\n') + 1) : cpuinfo;
    bool more = true;
    sys::forEachSplit(whole, '\n', [&](std::string_view line) {
      if (more) more = scanCpuinfoLine(scan, line);
    });
    if (!more || !cut) break;
  }
  std::string name = cleanCpuName(scan.modelName ? *scan.modelName : scan.hardware.value_or(""));
  if (name.empty()) return std::nullopt;
  if (!clock) clock = cpuinfoClock(context);
  return Cpu{std::move(name), online.value_or(scan.processors), clock};
}

void CpuFact::json(const Value& cpu, sys::JsonWriter& w) {
  if (!cpu) {
    w.null();
    return;
  }
  w.beginObject();
  w.key("name").string(cpu->name);
  w.key("count").unsignedInteger(cpu->count);
  w.key("maxFrequencyKHz");
  jsonCount(w, cpu->maxKHz);
  w.endObject();
}

void CpuFrequency::json(const Value& clocks, sys::JsonWriter& w) {
  if (!clocks.currentKHz && !clocks.maxKHz) {
    w.null();
    return;
  }
  auto hertz = [](std::optional<uint64_t> kHz) -> std::optional<uint64_t> {
    if (!kHz || *kHz > UINT64_MAX / 1000) return std::nullopt;
    return *kHz * 1000;
  };
  w.beginObject();
  w.key("current");
  jsonCount(w, hertz(clocks.currentKHz));
  w.key("max");
  jsonCount(w, hertz(clocks.maxKHz));
  w.endObject();
}

std::optional<CpuTimes> parseCpuTimes(std::string_view stat) {
  // The first line, "cpu  user nice system idle iowait irq softirq steal guest guest_nice", sums all CPUs.
  const std::string_view line = stat.substr(0, stat.find('\n'));
  std::array<std::string_view, 9> fields{};
  const size_t n = splitBlankFields(line, fields);
  if (n < 5 || fields[0] != "cpu") return std::nullopt;
  CpuTimes times;
  for (size_t i = 1; i < n; ++i) {
    std::optional<uint64_t> ticks = sys::parseUnsigned(fields[i]);
    if (!ticks || *ticks > UINT64_MAX - times.total) return std::nullopt;
    times.total += *ticks;
    if (i == 4 || i == 5) times.idle += *ticks;
  }
  return times;
}

std::optional<uint64_t> cpuUsagePercent(const CpuTimes& first, const CpuTimes& second) {
  if (second.total <= first.total || second.idle < first.idle) return std::nullopt;
  const uint64_t elapsed = second.total - first.total;
  const uint64_t idle = second.idle - first.idle;
  if (idle > elapsed) return std::nullopt;
  return wholePercent(elapsed - idle, elapsed);
}

namespace {

// /proc/stat's first line is short, but the lines of each CPU and the interrupt counts follow it.
constexpr size_t kStatHead = 4096;

std::optional<CpuTimes> readCpuTimes(const std::string& path) {
  std::optional<std::string> text = sys::readKernelFile(path, kStatHead);
  return text ? parseCpuTimes(*text) : std::nullopt;
}

}  // namespace

CpuSample takeCpuSample() { return {readCpuTimes("/proc/stat"), std::chrono::steady_clock::now()}; }

std::optional<uint64_t> CpuUsage::read(Context& context) {
  std::optional<CpuSample> started = context.takeStartedCpuSample();
  const CpuSample first = started ? *started : takeCpuSample();
  if (!first.times) return std::nullopt;
  const auto wait = first.at + sys::kSampleInterval - std::chrono::steady_clock::now();
  if (wait > std::chrono::nanoseconds::zero()) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    timespec left{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
  std::optional<CpuTimes> second = readCpuTimes(std::string("/proc/stat") + sys::kLaterSampleSuffix);
  return second ? cpuUsagePercent(*first.times, *second) : std::nullopt;
}

}  // namespace facts
