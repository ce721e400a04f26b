// The display devices on the PCI bus, named from pci.ids: the gpus keyword.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "facts/fact.h"
#include "sys/text.h"

namespace facts {

/// One PCI display device (class 0x03).
struct PciDisplay {
  std::string address;  ///< "0000:00:02.0", the order lspci lists them in
  uint16_t vendor = 0;
  uint16_t device = 0;
  bool bootVga = false;  ///< the adapter the firmware started on, as a rule the integrated one
  std::string driver{};  ///< the kernel driver bound to it ("i915"); empty when there is none
};

/// A vendor and a device name from pci.ids; empty where it has none.
struct PciNames {
  std::string vendor, device;
};

/// Finds the names of wanted ids in pci.ids in one pass, one line at a time: each line's id is looked up among
/// the wanted ones, so the pass costs the same for one adapter as for a thousand.
class PciIdsScan {
 public:
  /// vendor and device ids, in the order the names are wanted
  explicit PciIdsScan(std::vector<std::pair<uint16_t, uint16_t>> wanted);
  /// One for each wanted id, in the order given: what the lines taken so far named.
  std::vector<PciNames> names() const;

 private:
  friend bool scanPciIdsLine(PciIdsScan& scan, std::string_view line);
  std::vector<std::pair<uint16_t, uint16_t>> wanted_;
  std::unordered_map<uint16_t, std::string> vendors_;  ///< each wanted vendor, and its name once found
  std::unordered_map<uint32_t, std::string> devices_;  ///< each wanted vendor << 16 | device, and its name
  uint16_t lastVendor_ = 0;                            ///< the largest wanted vendor id
  bool inWantedVendor_ = false;                        ///< the device lines read are a wanted vendor's
  uint16_t vendor_ = 0;                                ///< that vendor
};

/// A sysfs id file's number: "0x8086" (a line feed after it allowed); nothing for any other text.
std::optional<uint32_t> parseSysfsHex(std::string_view text);
/// Takes one line of pci.ids; false once no later line can name a wanted id (vendors come in order of their
/// ids, and the device classes follow them).
bool scanPciIdsLine(PciIdsScan& scan, std::string_view line);
/// The name an adapter is shown by: "Vendor Device", the three largest vendors by their short names (AMD,
/// Intel, NVIDIA); "[vvvv:dddd]" in place of a name pci.ids does not have.
std::string gpuName(const PciDisplay& gpu, const PciNames& names);
/// The adapters in the order shown: the boot adapter first, then by address.
std::vector<PciDisplay> orderDisplays(std::vector<PciDisplay> displays);

/// The driver a sysfs "driver" link's target names: its last part ("../../../bus/pci/drivers/i915" gives
/// "i915"); empty when that is no name.
std::string driverName(std::string_view linkTarget);

/// The display devices in the order shown (Context::pciDisplays reads them once a run).
std::vector<PciDisplay> readPciDisplays(Context& context);

/// The names of the display devices, one per adapter.
std::vector<std::string> gpuNames(Context& context);
/// The drivers bound to the display devices, in the order of gpuNames; an adapter without one is left out.
std::vector<std::string> gpuDrivers(Context& context);

/// The gpus keyword: the display devices of /sys/class/drm/card*/device (else of /sys/bus/pci/devices), named
/// from /usr/share/misc/pci.ids (else /usr/share/hwdata/pci.ids), joined with ", "; an array in the JSON.
struct Gpus {
  using Value = std::vector<std::string>;
  static Value read(Context& context) { return gpuNames(context); }
  static std::string display(const Value& names);
  static void json(const Value& names, sys::JsonWriter& w) { jsonTexts(w, names); }
};

/// The gpuDriver keyword: the drivers joined with ", "; an array in the JSON.
struct GpuDriver {
  using Value = std::vector<std::string>;
  static Value read(Context& context) { return gpuDrivers(context); }
  static std::string display(const Value& drivers) { return sys::join(drivers, ", "); }
  static void json(const Value& drivers, sys::JsonWriter& w) { jsonTexts(w, drivers); }
};

}  // namespace facts
