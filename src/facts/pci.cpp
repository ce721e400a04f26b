#include "facts/pci.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "facts/context.h"
#include "facts/fields.h"
#include "sys/dir.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

constexpr uint32_t kDisplayClass = 0x03;
// A machine has a few cards; a tree with thousands is not worth reading further than this.
constexpr size_t kMaxListed = size_t{1} << 18;
constexpr size_t kMaxCards = 64;
// The bus holds every PCI function; servers have a few hundred.
constexpr size_t kMaxBusDevices = 1024;
// pci.ids is 1.3 MB: read 64 KiB at a time, and no further than the wanted vendors.
constexpr size_t kPciIdsChunk = size_t{64} * 1024;

/// Four hex digits at the start of text, then two blanks: the id of a pci.ids line.
std::optional<uint16_t> idAtStart(std::string_view text) {
  if (text.size() < 6 || text[4] != ' ' || text[5] != ' ') return std::nullopt;
  std::optional<uint64_t> id = sys::parseUnsigned(text.substr(0, 4), 16);
  if (!id) return std::nullopt;
  return static_cast<uint16_t>(*id);
}

/// The number in a sysfs id file; UINT32_MAX when it has none.
uint32_t readHex(Context& context, const std::string& path) {
  std::optional<std::string> text = context.files().read(path, 64);
  return text ? parseSysfsHex(*text).value_or(UINT32_MAX) : UINT32_MAX;
}

/// The display device at a sysfs device folder; nothing when it is not a PCI display device.
std::optional<PciDisplay> readDisplay(Context& context, const std::string& folder, std::string address) {
  const uint32_t code = readHex(context, folder + "/class");
  if (code == UINT32_MAX || code >> 16 != kDisplayClass) return std::nullopt;
  const uint32_t vendor = readHex(context, folder + "/vendor");
  const uint32_t device = readHex(context, folder + "/device");
  if (vendor > 0xffff || device > 0xffff) return std::nullopt;
  PciDisplay gpu{std::move(address), static_cast<uint16_t>(vendor), static_cast<uint16_t>(device)};
  gpu.bootVga = context.firstLine(folder + "/boot_vga") == "1";
  char target[4096];
  const ssize_t n = ::readlink((folder + "/driver").c_str(), target, sizeof target - 1);
  if (n > 0) gpu.driver = driverName(std::string_view(target, static_cast<size_t>(n)));
  return gpu;
}

/// The PCI address a card's device link leads to, "0000:00:02.0"; empty when it is no PCI device.
std::string pciAddress(const std::string& link) {
  char target[4096];
  ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  std::string_view path(target, static_cast<size_t>(n));
  std::string_view last = path.substr(path.rfind('/') + 1);
  // DDDD:BB:DD.F
  if (last.size() != 12 || last[4] != ':' || last[7] != ':' || last[10] != '.') return {};
  return std::string(last);
}

std::vector<PciDisplay> findDisplays(Context& context) {
  std::vector<PciDisplay> found;
  size_t cards = 0;
  for (const sys::DirEntry& e : context.folder("/sys/class/drm", kMaxListed)) {
    // card0, card1: the connectors (card0-HDMI-A-1) and render nodes are no cards.
    if (!e.name.starts_with("card") || e.name.size() == 4 ||
        e.name.find_first_not_of("0123456789", 4) != std::string::npos) {
      continue;
    }
    if (++cards > kMaxCards) break;
    const std::string link = "/sys/class/drm/" + e.name + "/device";
    std::string address = pciAddress(link);
    if (address.empty()) continue;
    bool seen = std::any_of(found.begin(), found.end(), [&](const PciDisplay& g) { return g.address == address; });
    if (seen) continue;
    if (std::optional<PciDisplay> gpu = readDisplay(context, link, std::move(address)))
      found.push_back(std::move(*gpu));
  }
  if (!found.empty()) return found;
  // No card with a driver: the bus itself, as lspci reads it.
  for (const sys::DirEntry& e : context.folder("/sys/bus/pci/devices", kMaxBusDevices)) {
    if (std::optional<PciDisplay> gpu = readDisplay(context, "/sys/bus/pci/devices/" + e.name, e.name)) {
      found.push_back(std::move(*gpu));
    }
  }
  return found;
}

/// The names pci.ids has for the adapters.
std::vector<PciNames> lookUpNames(const std::vector<PciDisplay>& gpus) {
  std::vector<std::pair<uint16_t, uint16_t>> wanted;
  wanted.reserve(gpus.size());
  for (const PciDisplay& g : gpus) wanted.emplace_back(g.vendor, g.device);
  PciIdsScan scan(std::move(wanted));
  for (const char* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
    if (sys::forEachFileLine(
            path, [&](std::string_view line) { return scanPciIdsLine(scan, line); }, sys::kFileLimit, kPciIdsChunk)) {
      break;
    }
  }
  return scan.names();
}

uint32_t deviceKey(uint16_t vendor, uint16_t device) { return uint32_t{vendor} << 16 | device; }

}  // namespace

std::optional<uint32_t> parseSysfsHex(std::string_view text) {
  text = firstLine(text);
  if (!text.starts_with("0x") || text.size() < 3 || text.size() > 10) return std::nullopt;
  // At most eight digits, so the value fits.
  std::optional<uint64_t> value = sys::parseUnsigned(text.substr(2), 16);
  if (!value) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

PciIdsScan::PciIdsScan(std::vector<std::pair<uint16_t, uint16_t>> wanted) : wanted_(std::move(wanted)) {
  for (const auto& [vendor, device] : wanted_) {
    vendors_.try_emplace(vendor);
    devices_.try_emplace(deviceKey(vendor, device));
    lastVendor_ = std::max(lastVendor_, vendor);
  }
}

std::vector<PciNames> PciIdsScan::names() const {
  std::vector<PciNames> names;
  names.reserve(wanted_.size());
  for (const auto& [vendor, device] : wanted_)
    names.push_back({vendors_.at(vendor), devices_.at(deviceKey(vendor, device))});
  return names;
}

bool scanPciIdsLine(PciIdsScan& scan, std::string_view line) {
  if (line.empty() || line[0] == '#') return true;
  if (line[0] == '\t') {
    // A device of the current vendor ("\tdddd  Name"); subsystems ("\t\t...") are passed over.
    if (!scan.inWantedVendor_ || line.size() < 2 || line[1] == '\t') return true;
    std::optional<uint16_t> device = idAtStart(line.substr(1));
    if (!device) return true;
    auto found = scan.devices_.find(deviceKey(scan.vendor_, *device));
    if (found != scan.devices_.end()) found->second = line.substr(7);
    return true;
  }
  std::optional<uint16_t> vendor = idAtStart(line);
  // Anything else at the start of a line (the "C cc  Class" section) ends the vendors.
  if (!vendor) return false;
  auto found = scan.vendors_.find(*vendor);
  scan.inWantedVendor_ = found != scan.vendors_.end();
  scan.vendor_ = *vendor;
  if (scan.inWantedVendor_) found->second = line.substr(6);
  return scan.inWantedVendor_ || *vendor < scan.lastVendor_;
}

std::string gpuName(const PciDisplay& gpu, const PciNames& names) {
  static constexpr std::pair<uint16_t, std::string_view> kShort[] = {
      {0x1002, "AMD"}, {0x1022, "AMD"}, {0x8086, "Intel"}, {0x10de, "NVIDIA"}};
  std::string vendor = names.vendor;
  for (const auto& [id, name] : kShort) {
    if (id == gpu.vendor && !vendor.empty()) vendor = name;
  }
  if (!vendor.empty() && !names.device.empty()) return vendor + " " + names.device;
  char ids[16];
  std::snprintf(ids, sizeof ids, "[%04x:%04x]", gpu.vendor, gpu.device);
  return vendor.empty() ? std::string(ids) : vendor + " " + ids;
}

std::vector<PciDisplay> orderDisplays(std::vector<PciDisplay> displays) {
  std::sort(displays.begin(), displays.end(), [](const PciDisplay& a, const PciDisplay& b) {
    if (a.bootVga != b.bootVga) return a.bootVga;
    return a.address < b.address;
  });
  return displays;
}

std::string driverName(std::string_view linkTarget) {
  std::string_view name = linkTarget.substr(linkTarget.rfind('/') + 1);
  if (name.empty() || name == "." || name == "..") return {};
  return std::string(name);
}

std::vector<PciDisplay> readPciDisplays(Context& context) { return orderDisplays(findDisplays(context)); }

const std::vector<PciDisplay>& Context::pciDisplays() {
  if (!pciDisplays_) pciDisplays_ = readPciDisplays(*this);
  return *pciDisplays_;
}

const std::vector<PciNames>& Context::pciNames() {
  if (!pciNames_) pciNames_ = lookUpNames(pciDisplays());
  return *pciNames_;
}

std::vector<std::string> gpuDrivers(Context& context) {
  std::vector<std::string> drivers;
  for (const PciDisplay& g : context.pciDisplays()) {
    if (!g.driver.empty()) drivers.push_back(g.driver);
  }
  return drivers;
}

std::vector<std::string> gpuNames(Context& context) {
  const std::vector<PciDisplay>& gpus = context.pciDisplays();
  if (gpus.empty()) return {};
  const std::vector<PciNames>& names = context.pciNames();
  std::vector<std::string> shown;
  for (size_t i = 0; i < gpus.size(); ++i) shown.push_back(gpuName(gpus[i], names[i]));
  return shown;
}

std::string Gpus::display(const Value& names) { return sys::join(names, ", "); }

}  // namespace facts
