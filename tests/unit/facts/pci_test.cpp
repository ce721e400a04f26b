/*
 * Checks how PCI display adapters get readable names: sysfs hex ids are parsed, a pci.ids text is
 * scanned for wanted vendor and device pairs, and the names found are joined for display. The
 * scanning tests share one small pci.ids text and a helper that feeds it line by line and counts
 * the lines used, so they cover both the names and the early stop.
 */
#include "facts/pci.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace facts {
namespace {

// A value needs the 0x prefix, at least one hex digit and must fit 32 bits: 0xFFFFFFFF passes,
// while 0x100000000 needs 33 bits and gives nullopt, not a wrapped 0.
TEST(ParseSysfsHex, IdFiles) {
  EXPECT_EQ(parseSysfsHex("0x8086\n"), 0x8086u);
  EXPECT_EQ(parseSysfsHex("0x030000"), 0x030000u);
  EXPECT_EQ(parseSysfsHex("0xFFFFFFFF"), 0xffffffffu);
  EXPECT_EQ(parseSysfsHex("8086"), std::nullopt);
  EXPECT_EQ(parseSysfsHex("0x"), std::nullopt);
  EXPECT_EQ(parseSysfsHex("0x80g6"), std::nullopt);
  EXPECT_EQ(parseSysfsHex("0x100000000"), std::nullopt);
}

// A pci.ids in small: comments, vendors in order, devices, subsystems, then the classes.
constexpr std::string_view kPciIds =
    "# comment\n"
    "\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t73bf  Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\n"
    "\t\t1002 0e3a  Radeon RX 6900 XT\n"
    "10de  NVIDIA Corporation\n"
    "\t2684  AD102 [GeForce RTX 4090]\n"
    "8086  Intel Corporation\n"
    "\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
    "\t\t3e92 8086  not a device\n"
    "C 03  Display controller\n"
    "\t00  VGA compatible controller\n";

std::vector<PciNames> scan(std::vector<std::pair<uint16_t, uint16_t>> wanted, size_t* linesRead = nullptr) {
  PciIdsScan s(std::move(wanted));
  size_t n = 0;
  bool more = true;
  sys::forEachSplit(kPciIds, '\n', [&](std::string_view line) {
    // This callback returns nothing that could end the split, so after the scan says stop the
    // remaining lines are skipped uncounted.
    if (!more) return;
    ++n;
    more = scanPciIdsLine(s, line);
  });
  if (linesRead != nullptr) *linesRead = n;
  return s.names();
}

TEST(ScanPciIds, NamesOfWantedIds) {
  size_t lines = 0;
  std::vector<PciNames> names = scan({{0x8086, 0x3e92}, {0x1002, 0x73bf}, {0x8086, 0x8086}, {0x8086, 0x3e92}}, &lines);
  EXPECT_EQ(names[0].vendor, "Intel Corporation");
  EXPECT_EQ(names[0].device, "CoffeeLake-S GT2 [UHD Graphics 630]");
  EXPECT_EQ(names[1].device, "Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]");
  EXPECT_EQ(names[2].vendor, "Intel Corporation");
  EXPECT_EQ(names[2].device, "");               // a subsystem line is no device
  EXPECT_EQ(names[3].device, names[0].device);  // two adapters of one kind
  EXPECT_EQ(lines, 11u);                        // up to the classes
}

// The early stop relies on vendors standing in ascending order: for 0x1234 the scan passes 0x1002
// and 0x10de and ends at 0x8086, the first larger id.
TEST(ScanPciIds, StopsAfterTheLastWantedVendor) {
  size_t lines = 0;
  std::vector<PciNames> names = scan({{0x1002, 0x73bf}}, &lines);
  EXPECT_EQ(names[0].device, "Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]");
  EXPECT_EQ(lines, 6u);  // the next vendor's line ends it
  names = scan({{0x1234, 0x1111}}, &lines);
  EXPECT_EQ(names[0].vendor, "");
  EXPECT_EQ(lines, 8u);  // the first vendor after 1234
}

// A missing device name is replaced by both ids as four hex digits, so 0x0001 shows as 0001. A
// vendor without a short form, such as Red Hat, Inc., stays whole.
TEST(GpuName, ShortVendorsAndIds) {
  struct Case {
    uint16_t vendor, device;
    PciNames names;
    const char* shown;
  } cases[] = {
      {0x1002, 0x73bf, {"Advanced Micro Devices, Inc. [AMD/ATI]", "Navi 21"}, "AMD Navi 21"},
      {0x10de, 0x2684, {"NVIDIA Corporation", "AD102 [GeForce RTX 4090]"}, "NVIDIA AD102 [GeForce RTX 4090]"},
      {0x1af4, 0x1050, {"Red Hat, Inc.", "Virtio 1.0 GPU"}, "Red Hat, Inc. Virtio 1.0 GPU"},
      {0x8086, 0x0001, {"Intel Corporation", ""}, "Intel [8086:0001]"},
      {0x1234, 0x1111, {"", ""}, "[1234:1111]"},
  };
  for (const auto& c : cases) EXPECT_EQ(gpuName({"0000:00:02.0", c.vendor, c.device}, c.names), c.shown) << c.shown;
}

// Only 0000:02:00.0 has its flag set, so it moves ahead of the lower address 0000:01:00.0.
TEST(OrderDisplays, BootAdapterFirstThenAddress) {
  std::vector<PciDisplay> d =
      orderDisplays({{"0000:03:00.0", 1, 1, false}, {"0000:01:00.0", 2, 2, false}, {"0000:02:00.0", 3, 3, true}});
  EXPECT_EQ(d[0].address, "0000:02:00.0");
  EXPECT_EQ(d[1].address, "0000:01:00.0");
  EXPECT_EQ(d[2].address, "0000:03:00.0");
}

TEST(FactsPci, DriverNames) {
  struct Case {
    const char* target;
    const char* name;
  } cases[] = {
      {"../../../bus/pci/drivers/i915", "i915"},
      {"../../../../bus/pci/drivers/vfio-pci", "vfio-pci"},
      {"nvidia", "nvidia"},
      {"../../../bus/pci/drivers/", ""},
      {"..", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(driverName(c.target), c.name) << c.target;
}

}  // namespace
}  // namespace facts
