// The display devices on the PCI bus, named from pci.ids: the gpus keyword.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

/// One PCI display device (class 0x03).
struct PciDisplay {
  std::string address;  ///< "0000:00:02.0", the order lspci lists them in
  uint16_t vendor = 0;
  uint16_t device = 0;
  bool bootVga = false;  ///< the adapter the firmware started on, as a rule the integrated one
};

/// A vendor and a device name from pci.ids; empty where it has none.
struct PciNames {
  std::string vendor, device;
};

/// Finds the names of wanted ids in pci.ids, one line at a time.
struct PciIdsScan {
  std::vector<std::pair<uint16_t, uint16_t>> wanted;  ///< vendor and device ids
  std::vector<PciNames> names;                        ///< one for each wanted, filled in by the scan
  std::optional<uint16_t> vendor;                     ///< the vendor whose devices are being read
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

/// The gpus keyword: the display devices of /sys/class/drm/card*/device (else of /sys/bus/pci/devices),
/// named from /usr/share/misc/pci.ids (else /usr/share/hwdata/pci.ids), joined with ", ".
std::string gpus();
/// The names, one per adapter.
std::vector<std::string> gpuNames();

}  // namespace facts
