/*
 * Measures used and total space for the root file system and for each mounted file system that
 * holds data, then renders both as text or JSON. The root path joins statvfs figures with a type
 * from /proc/mounts. The list path parses /proc/self/mountinfo, drops hidden mounts, keeps those
 * that hold data, merges mounts of one device and calls statvfs on what is left. Both paths turn
 * block counts into bytes through diskSpace.
 */
#include "facts/disk.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <set>

#include "facts/amounts.h"
#include "facts/context.h"
#include "facts/fields.h"
#include "sys/text.h"

namespace facts {

namespace {

// The mount tables are read whole, up to this much.
constexpr size_t kMountsLimit = size_t{16} * 1024 * 1024;

}  // namespace

// Cuts at the first two blanks: "/dev/sda1 / ext4 rw 0 0" gives "ext4". The result is a view into
// line, so a caller that keeps it longer than the line must copy it.
std::optional<std::string_view> rootMountType(std::string_view line) {
  size_t first = line.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos || line.substr(first + 1, second - first - 1) != "/") return std::nullopt;
  std::string_view rest = line.substr(second + 1);
  return rest.substr(0, rest.find(' '));
}

Usage diskSpace(uint64_t blocks, uint64_t freeBlocks, uint64_t fragmentSize) {
  // Products past 64 bits only come from nonsense figures; they show as the largest size.
  auto bytes = [&](uint64_t count) {
    // 128 bits hold the product of two 64-bit numbers, so the comparison with UINT64_MAX sees the
    // true value. __extension__ keeps pedantic builds from warning about the type.
    __extension__ using Wide = unsigned __int128;
    Wide product = Wide(count) * fragmentSize;
    return product > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(product);
  };
  // Free blocks are capped at the total, so the unsigned subtraction cannot wrap. With 100 blocks,
  // 40 free and 4096 bytes each, used is 245760 and total 409600.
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

std::optional<DiskUsage> readDiskUsage(Context& context) {
  struct statvfs st {};
  if (::statvfs("/", &st) != 0) return std::nullopt;
  // The last mount on "/" is the one in sight.
  std::optional<std::string> type;
  sys::forEachSplit(context.files().read("/proc/mounts", kMountsLimit).value_or(""), '\n', [&](std::string_view line) {
    // Each match overwrites the one before, which leaves the last. An unreadable table only leaves
    // the type unset; the usage is still returned.
    if (std::optional<std::string_view> t = rootMountType(line)) type = std::string(*t);
  });
  // f_blocks and f_bfree are counted in units of f_frsize, not f_bsize. f_bfree includes blocks
  // reserved for privileged users, so these do not count as used.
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

std::string unescapeMountPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    // Checks the bound before it reads, so a backslash near the end of the path is copied as it
    // is.
    const auto octal = [&](size_t at) { return at < path.size() && path[at] >= '0' && path[at] <= '7'; };
    if (path[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a blank. Values from \400 (256) up do not fit a
      // byte, so their characters stay undecoded.
      const int value = (path[i + 1] - '0') * 64 + (path[i + 2] - '0') * 8 + (path[i + 3] - '0');
      if (value < 256) {
        out.push_back(static_cast<char>(value));
        // Skips the three digits; the loop's own step moves past the backslash.
        i += 3;
        continue;
      }
    }
    out.push_back(path[i]);
  }
  return out;
}

std::optional<MountEntry> parseMountinfoLine(std::string_view line) {
  // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
  std::array<std::string_view, 5> head{};
  if (splitBlankFields(line, head) < head.size()) return std::nullopt;
  // The number of optional fields varies, so the type and source are located from the separator
  // and not by position.
  const size_t dash = line.find(" - ");
  if (dash == std::string_view::npos) return std::nullopt;
  std::array<std::string_view, 2> tail{};
  if (splitBlankFields(line.substr(dash + 3), tail) < tail.size()) return std::nullopt;
  // Paths are decoded only after the split, since a decoded blank would look like a field
  // boundary.
  return MountEntry{unescapeMountPath(head[3]), unescapeMountPath(head[4]), std::string(tail[0]),
                    unescapeMountPath(tail[1])};
}

bool holdsData(const MountEntry& mount) {
  // Must come before the source test: an image mounted through a loop device has a source under
  // /dev/ and would pass it.
  if (mount.type == "squashfs") return false;
  return mount.source.starts_with("/dev/") || mount.type == "zfs";
}

std::vector<MountEntry> visibleMounts(std::vector<MountEntry> mounts) {
  // A later mount on the same mount point, of any kind, hides the earlier one.
  std::set<std::string_view> later;
  std::vector<bool> hidden(mounts.size());
  // Goes from last to first, so insert fails exactly when a later mount has the same mount point.
  // The set holds views of the strings in mounts, which is why entries are moved out only in the
  // second loop.
  for (size_t i = mounts.size(); i-- > 0;) hidden[i] = !later.insert(mounts[i].mountPoint).second;
  std::vector<MountEntry> out;
  for (size_t i = 0; i < mounts.size(); ++i) {
    if (!hidden[i]) out.push_back(std::move(mounts[i]));
  }
  return out;
}

std::vector<MountEntry> onePerDevice(const std::vector<DeviceMount>& mounts) {
  std::vector<DeviceMount> kept;
  for (const DeviceMount& m : mounts) {
    auto seen = std::find_if(kept.begin(), kept.end(), [&](const DeviceMount& k) { return k.device == m.device; });
    if (seen == kept.end()) {
      kept.push_back(m);
      continue;
    }
    // Nearness is judged by the length of the path, not its depth. If /mnt/data is kept and the
    // same device appears at /data with the same root, /data replaces it; a bind of the folder
    // /srv at /s does not, as its root is longer than "/".
    const bool nearerRoot = m.mount.mountPoint.size() < seen->mount.mountPoint.size();
    const bool bindFurtherDown = m.mount.root.size() > seen->mount.root.size();
    if (nearerRoot && !bindFurtherDown) seen->mount = m.mount;
  }
  std::vector<MountEntry> out;
  out.reserve(kept.size());
  for (DeviceMount& k : kept) out.push_back(std::move(k.mount));
  return out;
}

std::vector<DiskSpace> readDisks(Context& context) {
  std::vector<MountEntry> all;
  // Read whole: an overlay's line names all its layers, far longer than a kernel file's line.
  const std::optional<std::string> mountinfo = context.files().read("/proc/self/mountinfo", kMountsLimit);
  sys::forEachSplit(mountinfo.value_or(""), '\n', [&](std::string_view line) {
    if (all.size() == kMaxMounts) return;
    if (std::optional<MountEntry> entry = parseMountinfoLine(line)) all.push_back(std::move(*entry));
  });
  std::vector<DeviceMount> mounts;
  // Hidden mounts go before holdsData is asked, so that a memory file system mounted over a disk's
  // mount point still hides that disk.
  for (MountEntry& m : visibleMounts(std::move(all))) {
    struct stat st {};
    // A mount point that stat cannot reach is left out, as its device would be unknown.
    if (!holdsData(m) || ::stat(m.mountPoint.c_str(), &st) != 0) continue;
    mounts.push_back({std::move(m), st.st_dev});
    if (mounts.size() == kMaxDisks) break;
  }
  std::vector<DiskSpace> disks;
  for (MountEntry& m : onePerDevice(mounts)) {
    struct statvfs st {};
    if (::statvfs(m.mountPoint.c_str(), &st) != 0) continue;
    disks.push_back({std::move(m.mountPoint), std::move(m.type), diskSpace(st.f_blocks, st.f_bfree, st.f_frsize)});
  }
  return disks;
}

std::string formatDisks(const std::vector<DiskSpace>& disks) {
  std::vector<std::string> shown;
  shown.reserve(disks.size());
  for (const DiskSpace& d : disks) shown.push_back(d.mount + " " + usage(d.space.used, d.space.total) + " - " + d.type);
  return sys::join(shown, ", ");
}

void Disks::json(const Value& disks, sys::JsonWriter& w) {
  w.beginArray();
  for (const DiskSpace& d : disks) {
    w.beginObject();
    w.key("mount").string(d.mount);
    w.key("type").string(d.type);
    w.key("size").unsignedInteger(d.space.total);
    w.key("used").unsignedInteger(d.space.used);
    w.key("percent").unsignedInteger(wholePercent(d.space.used, d.space.total));
    w.endObject();
  }
  w.endArray();
}

}  // namespace facts
