// Space in use on the root file system, and its type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "facts/common.h"

namespace facts {

/// The type (third field) of a /proc/mounts line whose mount point (second field) is "/"; nothing otherwise.
std::optional<std::string_view> rootMountType(std::string_view mountsLine);

/// Space in use on the root file system and its type, when known.
struct DiskUsage {
  Usage space;
  std::optional<std::string> type;
};
/// The usage from statvfs figures: blocks and free blocks of fragmentSize bytes.
Usage diskSpace(uint64_t blocks, uint64_t freeBlocks, uint64_t fragmentSize);
/// The root file system's usage; nothing when statvfs fails.
std::optional<DiskUsage> readDiskUsage();
/// "121.86 GiB / 227.21 GiB (54%) - ext4" from statvfs figures and the type, when known.
std::string formatDiskUsage(uint64_t blocks, uint64_t freeBlocks, uint64_t fragmentSize,
                            std::optional<std::string_view> type);

/// "121.86 GiB / 227.21 GiB (54%) - ext4".
std::string formatDiskUsage(const DiskUsage& disk);

/// The diskUsage keyword: the root file system's usage and type.
struct Disk {
  using Value = std::optional<DiskUsage>;
  static Value read(Context&) { return readDiskUsage(); }
  static std::string display(const Value& disk) { return disk ? formatDiskUsage(*disk) : std::string(); }
  static void json(const Value& disk, sys::JsonWriter& w);
};

}  // namespace facts
