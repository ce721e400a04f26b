// Space in use on the root file system, and on every mounted file system that holds data.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/amounts.h"
#include "facts/fact.h"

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
std::optional<DiskUsage> readDiskUsage(Context& context);
/// "121.86 GiB / 227.21 GiB (54%) - ext4" from statvfs figures and the type, when known.
std::string formatDiskUsage(uint64_t blocks, uint64_t freeBlocks, uint64_t fragmentSize,
                            std::optional<std::string_view> type);

/// "121.86 GiB / 227.21 GiB (54%) - ext4".
std::string formatDiskUsage(const DiskUsage& disk);

/// The diskUsage keyword: the root file system's usage and type.
struct Disk {
  using Value = std::optional<DiskUsage>;
  static Value read(Context& context) { return readDiskUsage(context); }
  static std::string display(const Value& disk) { return disk ? formatDiskUsage(*disk) : std::string(); }
  static void json(const Value& disk, sys::JsonWriter& w);
};

/// One line of /proc/self/mountinfo, its paths unescaped.
struct MountEntry {
  std::string root;        ///< the folder of the file system that is mounted (not "/" for a bind mount)
  std::string mountPoint;  ///< where, as the process sees it
  std::string type;        ///< the file system type, subtype included ("fuse.sshfs")
  std::string source;      ///< the device or what stands for one
};
/// A mountinfo line's fields; nothing when the line is not one.
std::optional<MountEntry> parseMountinfoLine(std::string_view line);
/// A path of a mountinfo line with its octal escapes (\040 for a blank, \011, \012, \134) decoded.
std::string unescapeMountPath(std::string_view path);
/// Whether a mount is a file system that holds data: on a block device (its source a path under /dev/), or ZFS;
/// not a squashfs image (a snap). Kernel and memory file systems, network ones and FUSE ones without a device
/// name none.
bool holdsData(const MountEntry& mount);

/// The mounts in sight: of those on one mount point, the last.
std::vector<MountEntry> visibleMounts(std::vector<MountEntry> mounts);

/// A mount that holds data, with the device its mount point lies on (stat's st_dev).
struct DeviceMount {
  MountEntry mount;
  dev_t device = 0;
};
/// Each device once, as df keeps it: a later mount of the same device takes the earlier one's place when it is
/// nearer the root, unless it is a bind of a folder further down; the place in the list is the first of the
/// device's.
std::vector<MountEntry> onePerDevice(const std::vector<DeviceMount>& mounts);

/// One file system's space.
struct DiskSpace {
  std::string mount, type;
  Usage space;
};
/// The most mountinfo lines read, and of them the most file systems that hold data looked at: a machine of
/// more is one of containers and bind mounts.
inline constexpr size_t kMaxMounts = size_t{1} << 16;
inline constexpr size_t kMaxDisks = 256;
/// The file systems that hold data, from /proc/self/mountinfo and statvfs of each, in mount order.
std::vector<DiskSpace> readDisks(Context& context);
/// "/ 121.86 GiB / 227.21 GiB (54%) - ext4, /home 1.20 TiB / 1.80 TiB (67%) - btrfs".
std::string formatDisks(const std::vector<DiskSpace>& disks);

/// The disks keyword: formatDisks; in the JSON an array of mount, type, size, used and percent.
struct Disks {
  using Value = std::vector<DiskSpace>;
  static Value read(Context& context) { return readDisks(context); }
  static std::string display(const Value& disks) { return formatDisks(disks); }
  static void json(const Value& disks, sys::JsonWriter& w);
};

}  // namespace facts
