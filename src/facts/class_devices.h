// The devices of a /sys/class folder, bounded.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/dir.h"

namespace facts {

/// A /sys/class folder lists a handful of devices; the bounds only keep a hostile tree from costing much.
inline constexpr size_t kMaxClassListed = size_t{1} << 18;  ///< entries of the folder listed at most
inline constexpr size_t kMaxClassDevices = 64;              ///< devices looked at, the first by name
/// The device folders (path, "/", name, "/") of a /sys/class folder's listing whose names accept takes (every
/// one when it is empty), the first kMaxClassDevices in the listing's name order.
std::vector<std::string> classDevices(std::string_view folder, const std::vector<sys::DirEntry>& listing,
                                      const std::function<bool(std::string_view name)>& accept = {});

}  // namespace facts
