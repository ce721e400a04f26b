/*
 * Checks the CPU temperature from both ends: how a reading in thousandths of a degree is printed,
 * and which reading is picked among the hwmon chips and thermal zones. The printing must match
 * what printf makes of the same value as a double, so rounding is tested hardest. The picking is
 * tested with invented chips whose wrong choices would give a different number.
 */
#include "facts/sensors.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace facts {
namespace {

TEST(FormatCelsius, TenthsAsSensorsShowsThem) {
  EXPECT_EQ(formatCelsius(54000), "54.0\u00b0C");
  EXPECT_EQ(formatCelsius(54125), "54.1\u00b0C");
  EXPECT_EQ(formatCelsius(54150), "54.1\u00b0C");  // 54.15 is just below in binary, as for sensors
  EXPECT_EQ(formatCelsius(-4950), "-5.0\u00b0C");
  EXPECT_EQ(formatCelsius(0), "0.0\u00b0C");
  // The sign stays though the digits round to zero: -0.04 prints as -0.0, as printf does.
  EXPECT_EQ(formatCelsius(-40), "-0.0\u00b0C");
  EXPECT_EQ(formatCelsius(54250), "54.2\u00b0C");  // exactly halfway: to even, as printf
  EXPECT_EQ(formatCelsius(-123456789), "-123456.8\u00b0C");
}

// sensors prints milli / 1000.0 with "%.1f": every reading around each tenth, halfway ones above all, agrees.
TEST(FormatCelsius, AgreesWithPrintf) {
  // Steps of 50 land on each tenth and each halfway point, such as 54100 and 54150; the neighbours
  // one off catch rounding to the wrong side.
  for (int64_t milli = -150000; milli <= 150000; milli += 50) {
    for (int64_t near : {milli - 1, milli, milli + 1}) {
      char expected[48];
      std::snprintf(expected, sizeof expected, "%.1f\u00b0C", static_cast<double>(near) / 1000.0);
      ASSERT_EQ(formatCelsius(near), expected) << near;
    }
  }
}

TEST(CpuMilliCelsius, DriversInOrderThenZones) {
  // Each channel has a label, a number and its text. Tctl is listed second on purpose, so taking
  // the first entry would give 51000.
  const HwmonChip k10{"k10temp", {{"Tccd1", 3, "51000"}, {"Tctl", 1, "54125"}}};
  const HwmonChip zen{"zenpower", {{"Tctl", 2, "60000"}, {"Tdie", 1, "58000"}}};
  const HwmonChip core{"coretemp", {{"Package id 0", 1, "47000"}, {"Core 0", 2, "45000"}}};
  // This chip's channel has no label, yet its reading must still be used.
  const HwmonChip pi{"cpu_thermal", {{"", 1, "43312"}}};
  const HwmonChip nvme{"nvme", {{"Composite", 1, "38000"}}};
  const std::vector<ThermalZone> zones = {{"acpitz", "30000"}, {"x86_pkg_temp", "49000"}};
  struct Case {
    const char* what;
    std::vector<HwmonChip> chips;
    std::vector<ThermalZone> zones;
    std::optional<int64_t> milli;
  } cases[] = {
      {"k10temp's Tctl, not the first channel listed", {nvme, k10}, {}, 54125},
      {"k10temp before coretemp, whatever the order", {core, k10}, {}, 54125},
      {"zenpower's Tdie", {zen}, {}, 58000},
      {"zenpower's Tctl without Tdie", {{"zenpower", {{"Tctl", 2, "60000"}}}}, {}, 60000},
      {"coretemp's package", {core}, zones, 47000},
      {"a Raspberry Pi", {pi}, {}, 43312},
      {"no CPU monitor: the package zone", {nvme}, zones, 49000},
      {"a reading that is no number is passed over", {{"k10temp", {{"Tctl", 1, "N/A"}}}, core}, {}, 47000},
      {"a zone of type cpu-thermal", {}, {{"cpu-thermal", "41000"}}, 41000},
      {"nothing", {nvme}, {{"acpitz", "30000"}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cpuMilliCelsius(c.chips, c.zones), c.milli) << c.what;
}

}  // namespace
}  // namespace facts
