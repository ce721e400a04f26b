/*
 * Measures the root file system with statvfs and finds its type in the mount table. The block
 * figures become byte counts before they are formatted or written as JSON, and a type that is not
 * found does not hold back the space figures.
 */
#include "facts/disk.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "facts/common.h"
#include "sys/files.h"

namespace facts {

std::optional<std::string_view> rootMountType(std::string_view line) {
  size_t first = line.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  size_t second = line.find(' ', first + 1);
  // The whole field must be "/", so "/home" does not match. For "/dev/sda1 / ext4 rw" the blanks
  // are at 9 and 11, and the result is "ext4", a view into line.
  if (second == std::string_view::npos || line.substr(first + 1, second - first - 1) != "/") return std::nullopt;
  std::string_view rest = line.substr(second + 1);
  return rest.substr(0, rest.find(' '));
}

Usage diskSpace(uint64_t blocks, uint64_t freeBlocks, uint64_t fragmentSize) {
  // Products past 64 bits only come from nonsense figures; they show as the largest size.
  auto bytes = [&](uint64_t count) {
    __extension__ using Wide = unsigned __int128;
    Wide product = Wide(count) * fragmentSize;
    return product > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(product);
  };
  // Capping the free blocks at blocks keeps the subtraction from wrapping. With 1000 blocks, 250
  // free and 4096-byte fragments, used is 3072000 and total 4096000.
  return {bytes(blocks - std::min(freeBlocks, blocks)), bytes(blocks)};
}

std::string formatDiskUsage(uint64_t blocks, uint64_t freeBlocks, uint64_t fragmentSize,
                            std::optional<std::string_view> type) {
  return formatDiskUsage(
      {diskSpace(blocks, freeBlocks, fragmentSize), type ? std::optional<std::string>(*type) : std::nullopt});
}

std::string formatDiskUsage(const DiskUsage& disk) {
  std::string text = usage(disk.space.used, disk.space.total);
  if (disk.type) text += " - " + *disk.type;
  return text;
}

std::optional<DiskUsage> readDiskUsage() {
  struct statvfs st {};
  if (::statvfs("/", &st) != 0) return std::nullopt;
  // The last mount on "/" is the one in sight.
  std::optional<std::string> type;
  sys::forEachFileLine("/proc/mounts", [&](std::string_view line) {
    if (std::optional<std::string_view> t = rootMountType(line)) type = std::string(*t);
    return true;
  });
  // f_blocks and f_bfree count units of f_frsize, not f_bsize. f_bfree includes blocks reserved
  // for root, so those count as free here.
  return DiskUsage{diskSpace(st.f_blocks, st.f_bfree, st.f_frsize), std::move(type)};
}

void Disk::json(const Value& disk, sys::JsonWriter& w) {
  if (!disk) {
    w.null();
    return;
  }
  w.beginObject();
  jsonUsageMembers(w, disk->space);
  w.key("type");
  jsonText(w, disk->type.value_or(""));
  w.endObject();
}

}  // namespace facts
