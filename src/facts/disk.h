// Space in use on the root file system, and its type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace facts {

/// The type (third field) of a /proc/mounts line whose mount point (second field) is "/"; nothing otherwise.
std::optional<std::string_view> rootMountType(std::string_view mountsLine);

/// "121.86 GiB / 227.21 GiB (54%) - ext4" from statvfs figures and the type, when known.
std::string formatDiskUsage(uint64_t blocks, uint64_t freeBlocks, uint64_t fragmentSize,
                            std::optional<std::string_view> type);

/// The root file system's usage and type; empty when statvfs fails.
std::string getDiskUsage();

}  // namespace facts
