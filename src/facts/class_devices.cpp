/*
 * Builds device folder paths from a listing, keeping its order.
 */
#include "facts/class_devices.h"

namespace facts {

std::vector<std::string> classDevices(std::string_view folder, const std::vector<sys::DirEntry>& listing,
                                      const std::function<bool(std::string_view name)>& accept) {
  std::vector<std::string> devices;
  for (const sys::DirEntry& entry : listing) {
    if (accept && !accept(entry.name)) continue;
    // Tested after accept, so refused names use up none of the 64 places.
    if (devices.size() == kMaxClassDevices) break;
    devices.push_back(std::string(folder) + "/" + entry.name + "/");
  }
  return devices;
}

}  // namespace facts
