// The CPU: its name, how many are online and their top clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// A CPU name without clock, graphics, trademarks and filler words (a last word "CPU" among them): "Intel Core
/// i7-8650U".
std::string cleanCpuName(std::string_view name);

/// The number of CPUs in a kernel CPU list such as "0-3,6,8-9"; nothing when the text is not one.
std::optional<uint64_t> countCpuList(std::string_view list);

/// What /proc/cpuinfo tells, gathered one line at a time.
struct CpuinfoScan {
  bool countProcessors = false;  ///< also count the "processor" lines, for want of a CPU list
  std::optional<std::string> modelName;
  std::optional<std::string> hardware;
  uint64_t processors = 0;
};

/// A "cpu MHz" value of /proc/cpuinfo ("2596.130") in kHz, digits past the third decimal dropped; nothing when it
/// is not such a number.
std::optional<uint64_t> parseCpuMHz(std::string_view value);
/// The highest "cpu MHz" of a /proc/cpuinfo text, in kHz; nothing when no processor has one.
std::optional<uint64_t> highestCpuMHz(std::string_view cpuinfo);

/// Takes one line of /proc/cpuinfo; false once no later line can change the scan.
bool scanCpuinfoLine(CpuinfoScan& scan, std::string_view line);

/// "Intel Core i7-8650U (8) @ 4.20 GHz" from a cleaned name, a count and a top clock in kHz; empty without a name.
std::string formatCpu(std::string_view name, uint64_t count, std::optional<uint64_t> maxKHz);

/// The CPU: its cleaned name, how many are online, their top clock in kHz when known.
struct Cpu {
  std::string name;
  uint64_t count = 0;
  std::optional<uint64_t> maxKHz;
};
/// The first bytes of /proc/cpuinfo, which hold its first processor.
inline constexpr size_t kCpuinfoHead = 4096;

/// The CPU from /proc/cpuinfo and /sys/devices/system/cpu (its clock the highest cpuinfo_max_freq, else the
/// highest "cpu MHz"); nothing without a name.
std::optional<Cpu> readCpu(Context& context);

/// The clocks of the CPUs, in kHz: the highest current one and the highest maximum.
struct CpuClocks {
  std::optional<uint64_t> currentKHz, maxKHz;
};
/// "2.60 GHz / 4.20 GHz": the current clock beside the maximum; one of them alone when the other is not known;
/// empty when neither is.
std::string formatCpuClocks(const CpuClocks& clocks);
/// The highest value of a file of the cpufreq policies (cpuinfo_max_freq, scaling_cur_freq), in kHz.
std::optional<uint64_t> policyFrequency(Context& context, std::string_view file);
/// The highest "cpu MHz" of /proc/cpuinfo, in kHz: the clock where the kernel has no cpufreq (virtual machines).
std::optional<uint64_t> cpuinfoClock(Context& context);
/// The cpufreq policies' highest scaling_cur_freq and cpuinfo_max_freq, each else the highest "cpu MHz".
CpuClocks readCpuClocks(Context& context);

/// The cpu keyword: formatCpu in the display, its parts in the JSON.
struct CpuFact {
  using Value = std::optional<Cpu>;
  static Value read(Context& context) { return readCpu(context); }
  static std::string display(const Value& cpu) { return cpu ? formatCpu(cpu->name, cpu->count, cpu->maxKHz) : ""; }
  static void json(const Value& cpu, sys::JsonWriter& w);
};

/// The cpuFrequency keyword: formatCpuClocks in the display; in the JSON current and max in Hz.
struct CpuFrequency {
  using Value = CpuClocks;
  static Value read(Context& context) { return readCpuClocks(context); }
  static std::string display(const Value& clocks) { return formatCpuClocks(clocks); }
  static void json(const Value& clocks, sys::JsonWriter& w);
};

/// The CPU time counters of all CPUs, in clock ticks: all of them (user, nice, system, idle, iowait, irq, softirq
/// and steal; guest time is in user already) and those idle (idle and iowait), as top counts them.
struct CpuTimes {
  uint64_t total = 0, idle = 0;
};
/// The counters of the "cpu" line of a /proc/stat text; nothing when it has none.
std::optional<CpuTimes> parseCpuTimes(std::string_view stat);
/// The share of the time between two readings that the CPUs were in use, a whole percentage (halves up);
/// nothing when no time passed or a counter went back.
std::optional<uint64_t> cpuUsagePercent(const CpuTimes& first, const CpuTimes& second);

/// One reading of /proc/stat and when it was taken.
struct CpuSample {
  std::optional<CpuTimes> times;
  std::chrono::steady_clock::time_point at;
};
/// Reads /proc/stat now.
CpuSample takeCpuSample();

/// The cpuUsage keyword: the CPUs' use between two readings of /proc/stat sys::kSampleInterval apart (the first
/// taken when the JSON report began, where it did); "12%", a whole number in the JSON.
struct CpuUsage {
  using Value = std::optional<uint64_t>;
  static Value read(Context& context);
  static std::string display(const Value& percent) { return percent ? std::to_string(*percent) + "%" : ""; }
  static void json(const Value& percent, sys::JsonWriter& w) { jsonCount(w, percent); }
};

}  // namespace facts
