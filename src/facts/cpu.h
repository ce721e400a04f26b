// The CPU: its name, how many are online and their top clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace facts {

/// A CPU name without clock, graphics, trademarks and filler words: "Intel Core i7-8650U".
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
/// The CPU from /proc/cpuinfo and /sys/devices/system/cpu; nothing without a name.
std::optional<Cpu> readCpu();
/// The CPU as formatCpu shows it, read from /proc/cpuinfo and /sys/devices/system/cpu.
std::string getCpu();

}  // namespace facts
