#include "facts/sensors.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "facts/context.h"
#include "sys/dir.h"
#include "sys/text.h"

namespace facts {

namespace {

constexpr size_t kMaxListed = size_t{1} << 18;
constexpr size_t kMaxExamined = 64;
// A monitor has a few dozen files (a coretemp of 64 cores about 320).
constexpr size_t kMaxChannelFiles = 4096;

/// The channel number of a "tempN_label" or "tempN_input" name with that suffix; 0 when it is none.
unsigned channelNumber(std::string_view name, std::string_view suffix) {
  if (!name.starts_with("temp") || !name.ends_with(suffix)) return 0;
  const std::optional<uint64_t> n = sys::parseUnsigned(name.substr(4, name.size() - 4 - suffix.size()));
  return n && *n <= UINT_MAX ? static_cast<unsigned>(*n) : 0;
}

HwmonChip readChip(Context& context, const std::string& dir, std::string name) {
  HwmonChip chip{std::move(name), {}};
  // In number order, so that temp1 (where the drivers put the package) is read first.
  std::vector<unsigned> numbers;
  for (const sys::DirEntry& e : context.folder(dir, kMaxChannelFiles)) {
    if (const unsigned n = channelNumber(e.name, "_input"); n != 0) numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  if (numbers.size() > kMaxExamined) numbers.resize(kMaxExamined);
  for (unsigned n : numbers) {
    const std::string prefix = dir + "/temp" + std::to_string(n);
    chip.temps.push_back(
        {context.firstLine(prefix + "_label").value_or(""), n, context.firstLine(prefix + "_input").value_or("")});
    // The channel wanted is as a rule the first: the rest are the cores.
    if (cpuMilliCelsius({chip}, {})) break;
  }
  return chip;
}

}  // namespace

bool isCpuMonitor(std::string_view name) {
  return name == "k10temp" || name == "zenpower" || name == "coretemp" || name == "cpu_thermal";
}

std::optional<int64_t> cpuMilliCelsius(const std::vector<HwmonChip>& chips, const std::vector<ThermalZone>& zones) {
  struct Rule {
    std::string_view driver;
    std::string_view label;  ///< empty: channel 1, whatever its label
  };
  static constexpr Rule kRules[] = {{"k10temp", "Tctl"},
                                    {"zenpower", "Tdie"},
                                    {"zenpower", "Tctl"},
                                    {"coretemp", "Package id 0"},
                                    {"cpu_thermal", ""}};
  for (const Rule& rule : kRules) {
    for (const HwmonChip& chip : chips) {
      if (chip.name != rule.driver) continue;
      for (const TempChannel& t : chip.temps) {
        const bool wanted = rule.label.empty() ? t.index == 1 : t.label == rule.label;
        if (!wanted) continue;
        if (std::optional<int64_t> milli = sys::parseSigned(t.input)) return milli;
      }
    }
  }
  for (const ThermalZone& zone : zones) {
    if (zone.type != "x86_pkg_temp" && zone.type != "cpu-thermal") continue;
    if (std::optional<int64_t> milli = sys::parseSigned(zone.temp)) return milli;
  }
  return std::nullopt;
}

int64_t celsiusTenths(int64_t milli) {
  // Floor division, so that rest is the hundredths and thousandths past the tenth below, 0 to 99.
  int64_t below = milli / 100, rest = milli % 100;
  if (rest < 0) {
    below -= 1;
    rest += 100;
  }
  if (rest != 50) return rest < 50 ? below : below + 1;
  // Halfway: the double is a little above or below the reading, or on it (then printf rounds to even).
  // fma gives the sign of its error exactly.
  const double shown = static_cast<double>(milli) / 1000.0;
  const double error = std::fma(shown, 1000.0, -static_cast<double>(milli));
  if (error != 0.0) return error > 0.0 ? below + 1 : below;
  return below % 2 == 0 ? below : below + 1;
}

std::string formatCelsius(int64_t milli) {
  const int64_t tenths = celsiusTenths(milli);
  const uint64_t size = tenths < 0 ? -static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
  std::string text = tenths < 0 || (tenths == 0 && milli < 0) ? "-" : "";
  return text + std::to_string(size / 10) + "." + std::to_string(size % 10) + "\u00b0C";
}

std::optional<int64_t> readCpuMilliCelsius(Context& context) {
  std::vector<HwmonChip> chips;
  size_t examined = 0;
  for (const sys::DirEntry& e : context.folder("/sys/class/hwmon", kMaxListed)) {
    if (++examined > kMaxExamined) break;
    const std::string dir = "/sys/class/hwmon/" + e.name;
    std::string name = context.firstLine(dir + "/name").value_or("");
    if (isCpuMonitor(name)) chips.push_back(readChip(context, dir, std::move(name)));
  }
  std::vector<ThermalZone> zones;
  if (!cpuMilliCelsius(chips, zones)) {
    for (const sys::DirEntry& e : context.folder("/sys/class/thermal", kMaxListed)) {
      if (!e.name.starts_with("thermal_zone")) continue;
      if (zones.size() == kMaxExamined) break;
      const std::string dir = "/sys/class/thermal/" + e.name;
      zones.push_back({context.firstLine(dir + "/type").value_or(""), context.firstLine(dir + "/temp").value_or("")});
    }
  }
  return cpuMilliCelsius(chips, zones);
}

// Degrees Celsius to the tenth the display shows: "54.1°C" is 54.1 (and "-0.0°C" is -0).
void CpuTemp::json(const Value& milli, sys::JsonWriter& w) {
  if (!milli) {
    w.null();
    return;
  }
  w.number(std::copysign(static_cast<double>(celsiusTenths(*milli)) / 10.0, static_cast<double>(*milli)));
}

}  // namespace facts
