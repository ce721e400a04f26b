/*
 * Turns the kernel's power supply folders into battery charge and state. Each supply's files are
 * read as raw text into one record, a filter keeps the system's own batteries, and the result is
 * written as text or JSON. The JSON writer does not filter, so it must be handed a filtered list.
 */
#include "facts/power.h"

#include "facts/class_devices.h"
#include "facts/context.h"
#include "sys/text.h"

namespace facts {

namespace {

constexpr char kFolder[] = "/sys/class/power_supply";

}  // namespace

std::vector<PowerSupply> batteries(const std::vector<PowerSupply>& supplies) {
  std::vector<PowerSupply> found;
  for (const PowerSupply& s : supplies) {
    // A missing file compares unequal to any text: without a type the supply is dropped, without
    // present or scope it stays.
    if (s.type != "Battery" || s.present == "0" || s.scope == "Device") continue;
    // A capacity that is not a number cannot be read: the display and the JSON leave that battery out alike.
    if (s.capacity && sys::parseUnsigned(*s.capacity)) found.push_back(s);
  }
  return found;
}

std::string batteryValue(const std::vector<PowerSupply>& supplies) {
  std::vector<std::string> shown;
  // Filtering an already filtered list changes nothing, and it guarantees the capacity
  // dereferenced below.
  for (const PowerSupply& s : batteries(supplies)) {
    shown.push_back(*s.capacity + "%");
    if (s.status && !s.status->empty()) shown.back() += " [" + *s.status + "]";
  }
  return sys::join(shown, ", ");
}

std::vector<PowerSupply> readPowerSupplies(Context& context) {
  std::vector<PowerSupply> supplies;
  for (const std::string& dir : classDevices(kFolder, context.folder(kFolder, kMaxClassListed))) {
    PowerSupply s;
    s.type = context.firstLine(dir + "type");
    if (s.type == "Battery") {
      s.present = context.firstLine(dir + "present");
      s.scope = context.firstLine(dir + "scope");
      s.capacity = context.firstLine(dir + "capacity");
      s.status = context.firstLine(dir + "status");
    }
    supplies.push_back(std::move(s));
  }
  return supplies;
}

void Battery::json(const Value& batteries, sys::JsonWriter& w) {
  w.beginArray();
  for (const PowerSupply& b : batteries) {
    w.beginObject();
    w.key("capacity");
    jsonCount(w, sys::parseUnsigned(b.capacity.value_or("")));
    w.key("status");
    jsonText(w, b.status.value_or(""));
    w.endObject();
  }
  w.endArray();
}

}  // namespace facts
