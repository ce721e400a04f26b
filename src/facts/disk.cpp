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
  if (second == std::string_view::npos || line.substr(first + 1, second - first - 1) != "/") return std::nullopt;
  std::string_view rest = line.substr(second + 1);
  return rest.substr(0, rest.find(' '));
}

std::string formatDiskUsage(uint64_t blocks, uint64_t freeBlocks, uint64_t fragmentSize,
                            std::optional<std::string_view> type) {
  // Products past 64 bits only come from nonsense figures; they show as the largest size.
  auto bytes = [&](uint64_t count) {
    __extension__ using Wide = unsigned __int128;
    Wide product = Wide(count) * fragmentSize;
    return product > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(product);
  };
  std::string text = usage(bytes(blocks - std::min(freeBlocks, blocks)), bytes(blocks));
  if (type) text += " - " + std::string(*type);
  return text;
}

std::string getDiskUsage() {
  struct statvfs st {};
  if (::statvfs("/", &st) != 0) return {};
  // The last mount on "/" is the one in sight.
  std::optional<std::string> type;
  sys::forEachFileLine("/proc/mounts", [&](std::string_view line) {
    if (std::optional<std::string_view> t = rootMountType(line)) type = std::string(*t);
    return true;
  });
  return formatDiskUsage(st.f_blocks, st.f_bfree, st.f_frsize, type);
}

}  // namespace facts
