// The CPU's temperature, from the kernel's hardware monitors or its thermal zones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// One temperature channel of a hardware monitor: its label (empty without one), its number (temp1 is 1) and
/// its reading, the first line of tempN_input.
struct TempChannel {
  std::string label;
  unsigned index = 0;
  std::string input;
};

/// One hardware monitor (/sys/class/hwmon/hwmonN): its driver's name and its temperature channels.
struct HwmonChip {
  std::string name;
  std::vector<TempChannel> temps;
};

/// One thermal zone: its type and its temp reading.
struct ThermalZone {
  std::string type, temp;
};

/// Whether a hardware monitor's driver is one that measures the CPU.
bool isCpuMonitor(std::string_view name);
/// The CPU temperature in millidegrees: the first of the drivers in the order k10temp (Tctl), zenpower (Tdie,
/// else Tctl), coretemp (Package id 0), cpu_thermal (temp1) that has its channel; else the first zone of type
/// x86_pkg_temp or cpu-thermal.
std::optional<int64_t> cpuMilliCelsius(const std::vector<HwmonChip>& chips, const std::vector<ThermalZone>& zones);
/// The reading in tenths of a degree, rounded as sensors rounds it: it prints the double milli / 1000.0 with
/// "%.1f", so a reading halfway between two tenths goes the way that double lies (54150 to 541, below 54.15).
int64_t celsiusTenths(int64_t milli);
/// "54.1°C", celsiusTenths as sensors shows it (without its plus sign; "-0.0" for a reading just below 0).
std::string formatCelsius(int64_t milli);

/// The CPU temperature now in millidegrees: /sys/class/hwmon, else /sys/class/thermal; the first 64 entries
/// of each.
std::optional<int64_t> readCpuMilliCelsius(Context& context);

/// The cpuTemp keyword: formatCelsius in the display, the same tenths of a degree as a number in the JSON.
struct CpuTemp {
  using Value = std::optional<int64_t>;
  static Value read(Context& context) { return readCpuMilliCelsius(context); }
  static std::string display(const Value& milli) { return milli ? formatCelsius(*milli) : std::string(); }
  static void json(const Value& milli, sys::JsonWriter& w);
};

}  // namespace facts
