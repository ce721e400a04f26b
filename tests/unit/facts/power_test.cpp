/*
 * Checks how a list of power supplies becomes one line of battery charge and status, with supplies
 * that are not present system batteries, or have no usable capacity, left out.
 */
#include "facts/power.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

using S = std::optional<std::string>;
// Stands for an attribute that could not be read, as distinct from one that is there but empty.
const S kNone;

// The arguments are in another order than the fields: capacity and status come first because
// nearly every case sets them, while the struct takes type, present, scope, capacity, status.
PowerSupply battery(S capacity, S status, S present = kNone, S scope = kNone) {
  return {"Battery", std::move(present), std::move(scope), std::move(capacity), std::move(status)};
}

TEST(BatteryValue, PresentSystemBatteriesInOrder) {
  struct Case {
    const char* what;
    std::vector<PowerSupply> supplies;
    const char* value;
  } cases[] = {
      {"one", {battery("87", "Discharging")}, "87% [Discharging]"},
      {"no status file", {battery("87", kNone)}, "87%"},
      {"empty status", {battery("87", "")}, "87%"},
      {"two, in the order given", {battery("87", "Charging"), battery("3", "Full")}, "87% [Charging], 3% [Full]"},
      {"mains adapter skipped", {{"Mains", kNone, kNone, "1", kNone}, battery("50", "Full")}, "50% [Full]"},
      {"type missing", {{kNone, kNone, kNone, "50", "Full"}}, ""},
      {"type in another case", {{"battery", kNone, kNone, "50", "Full"}}, ""},
      {"absent battery", {battery("0", "Unknown", "0"), battery("40", "Full", "1")}, "40% [Full]"},
      {"a device's battery (a mouse)", {battery("20", "Discharging", "1", "Device")}, ""},
      {"system scope", {battery("20", "Discharging", "1", "System")}, "20% [Discharging]"},
      {"no capacity", {battery(kNone, "Charging"), battery("", "Full")}, ""},
      {"a capacity that is not a number",
       {battery("57abc", "Full"), battery("-5", "Full"), battery("5 7", "Full"), battery("57", "Full")},
       "57% [Full]"},
      {"none", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(batteryValue(c.supplies), c.value) << c.what;
}

}  // namespace
}  // namespace facts
