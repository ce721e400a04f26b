// The battery: charge and state of every battery under /sys/class/power_supply.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// The first lines of one power supply's files; nothing where a file cannot be read.
struct PowerSupply {
  std::optional<std::string> type, present, scope, capacity, status;
};

/// The supplies that are batteries present and powering the system, with a capacity that is a decimal number, in
/// the order given.
std::vector<PowerSupply> batteries(const std::vector<PowerSupply>& supplies);
/// Every power supply under /sys/class/power_supply, in name order.
std::vector<PowerSupply> readPowerSupplies(Context& context);
/// "87% [Discharging]" for each battery that is present and powers the system, joined with ", ", in the
/// order given; empty when there is none.
std::string batteryValue(const std::vector<PowerSupply>& supplies);

/// The battery keyword: each battery's capacity and status; in the JSON the capacity as a number.
struct Battery {
  using Value = std::vector<PowerSupply>;
  static Value read(Context& context) { return batteries(readPowerSupplies(context)); }
  static std::string display(const Value& batteries) { return batteryValue(batteries); }
  static void json(const Value& batteries, sys::JsonWriter& w);
};

}  // namespace facts
