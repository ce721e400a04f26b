/*
 * Checks the path from the kernel's mount tables to the text shown for disks. A mountinfo line
 * becomes a MountEntry, holdsData tells real storage from the rest, visibleMounts drops what a
 * later mount covers, onePerDevice leaves one entry for each device, and formatDisks writes the
 * result. The root disk alone has a shorter way, through rootMountType and formatDiskUsage.
 * Nothing here reads the machine's own mounts.
 */
#include "facts/disk.h"

#include <gtest/gtest.h>

#include <string>

namespace facts {
namespace {

// Fields are split at single blanks and the second must be exactly "/". In "a / " the blank after
// it opens an empty type, so the result is "" and not std::nullopt; "/ /" has no third field at
// all.
TEST(FactsDisk, RootMountLines) {
  struct Case {
    std::string_view line;
    std::optional<std::string_view> type;
  } cases[] = {
      {"/dev/nvme0n1p2 / ext4 rw,relatime 0 0", "ext4"},
      {"overlay / overlay rw,lowerdir=/a 0 0", "overlay"},
      {"rootfs / rootfs", "rootfs"},
      {"a / ", ""},
      {"proc /proc proc rw 0 0", std::nullopt},
      {"/dev/sda1 /boot/efi vfat rw 0 0", std::nullopt},
      {"a  / ext4", std::nullopt},  // an empty second field
      {"/ /", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rootMountType(c.line), c.type) << '"' << c.line << '"';
}

// Used is blocks less free, times the block size: (1024 - 768) * 4096 is 1 MiB of 4 MiB, so 25%.
// More free than blocks counts as nothing used, where a plain subtraction would wrap. A product
// past 64 bits is held at the top, shown as 16.00 EiB.
TEST(FactsDisk, Usage) {
  struct Case {
    uint64_t blocks, free, size;
    std::optional<std::string_view> type;
    std::string_view want;
  } cases[] = {
      {59561000, 27617000, 4096, "ext4", "121.86 GiB / 227.21 GiB (54%) - ext4"},
      {1024, 768, 4096, std::nullopt, "1.00 MiB / 4.00 MiB (25%)"},
      {0, 0, 4096, "tmpfs", "0 B / 0 B (0%) - tmpfs"},
      {10, 20, 1, "x", "0 B / 10 B (0%) - x"},  // more free than there is
      {UINT64_MAX, 0, 4096, std::nullopt, "16.00 EiB / 16.00 EiB (100%)"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDiskUsage(c.blocks, c.free, c.size, c.type), c.want) << c.want;
}

// The number of optional fields varies, so type and source are found from the lone "-" and not by
// position. Paths escape bytes as three octal digits: \040 is a blank, \011 a tab, \134 a
// backslash. Anything else after a backslash stays as written.
TEST(FactsDisks, MountinfoLines) {
  struct Case {
    const char* line;
    std::optional<MountEntry> entry;
  } cases[] = {
      {"32 2 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", MountEntry{"/", "/", "ext4", "/dev/vda"}},
      // Optional fields before the separator; escapes in the paths.
      {"40 32 8:17 /@home /home\\040of\\011Ann rw shared:1 master:2 - btrfs /dev/sdb1 rw,subvol=/@home",
       MountEntry{"/@home", "/home of\tAnn", "btrfs", "/dev/sdb1"}},
      {"50 32 0:50 / /mnt/x\\134y rw - fuse.sshfs ann@host:/srv rw",
       MountEntry{"/", "/mnt/x\\y", "fuse.sshfs", "ann@host:/srv"}},
      {"51 32 0:51 / /a\\08 rw - tmpfs tmpfs rw", MountEntry{"/", "/a\\08", "tmpfs", "tmpfs"}},    // no escape
      {"52 32 0:52 / /a\\777 rw - tmpfs tmpfs rw", MountEntry{"/", "/a\\777", "tmpfs", "tmpfs"}},  // past a byte
      {"32 2 254:0 / / rw,relatime ext4 /dev/vda rw", std::nullopt},                               // no separator
      {"32 2 254:0 / / rw - ext4", std::nullopt},
      {"32 2 254:0 /", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<MountEntry> got = parseMountinfoLine(c.line);
    // Must be an ASSERT: once both sides agree, the check of got below also guards the reads
    // through c.entry.
    ASSERT_EQ(got.has_value(), c.entry.has_value()) << c.line;
    if (!got) continue;
    EXPECT_EQ(got->root, c.entry->root) << c.line;
    EXPECT_EQ(got->mountPoint, c.entry->mountPoint) << c.line;
    EXPECT_EQ(got->type, c.entry->type) << c.line;
    EXPECT_EQ(got->source, c.entry->source) << c.line;
  }
}

// A source below /dev/ counts, loop devices and fuseblk included, and so does zfs, whose source is
// a pool's name. squashfs is left out even on a device, and "/dev" itself is no device.
TEST(FactsDisks, WhatHoldsData) {
  struct Case {
    const char* type;
    const char* source;
    bool data;
  } cases[] = {
      {"ext4", "/dev/nvme0n1p2", true},
      {"btrfs", "/dev/mapper/luks-1", true},
      {"vfat", "/dev/sda1", true},
      {"xfs", "/dev/loop3", true},
      {"fuseblk", "/dev/sdb1", true},
      {"zfs", "rpool/ROOT/debian", true},
      {"squashfs", "/dev/loop7", false},
      {"tmpfs", "tmpfs", false},
      {"devtmpfs", "udev", false},
      {"proc", "proc", false},
      {"overlay", "overlay", false},
      {"nfs4", "server:/export", false},
      {"fuse.sshfs", "ann@host:", false},
      {"cgroup2", "cgroup2", false},
      {"ext4", "/dev", false},
  };
  for (const Case& c : cases) EXPECT_EQ(holdsData({"/", "/x", c.type, c.source}), c.data) << c.type << " " << c.source;
}

TEST(FactsDisks, EachDeviceOnceAndOnlyWhatIsInSight) {
  // Type and source are the same for all, so only the root, the mount point and the device number
  // given beside them can decide.
  auto mount = [](const char* root, const char* point) { return MountEntry{root, point, "ext4", "/dev/sda1"}; };
  auto points = [](const std::vector<MountEntry>& ms) {
    std::vector<std::string> out;
    for (const MountEntry& m : ms) out.push_back(m.mountPoint);
    return out;
  };
  // The last of one mount point; the others keep their order.
  EXPECT_EQ(points(visibleMounts({mount("/", "/data"), mount("/", "/"), mount("/", "/home"), mount("/", "/data")})),
            (std::vector<std::string>{"/", "/home", "/data"}));
  struct Case {
    const char* what;
    // The number is the device: mounts with the same number compete for one place.
    std::vector<DeviceMount> mounts;
    std::vector<std::string> kept;
  } cases[] = {
      {"devices of their own", {{mount("/", "/"), 1}, {mount("/", "/home"), 2}}, {"/", "/home"}},
      {"a bind of the same device further out", {{mount("/", "/"), 1}, {mount("/srv", "/mnt/srv"), 1}}, {"/"}},
      {"the same device nearer the root takes the place",
       {{mount("/", "/mnt/disk"), 1}, {mount("/", "/home"), 2}, {mount("/", "/m"), 1}},
       {"/m", "/home"}},
      {"unless it is a bind further down", {{mount("/", "/mnt/disk"), 1}, {mount("/sub", "/m"), 1}}, {"/mnt/disk"}},
      {"a container's files, bound from one disk",
       {{mount("/var/lib/docker/c/hosts", "/etc/hosts"), 3}, {mount("/var/lib/docker/c/hostname", "/etc/hostname"), 3}},
       {"/etc/hosts"}},
  };
  // The order is checked too. "/m" takes over the place of "/mnt/disk" and so comes before
  // "/home", although it was mounted last. A mount of the whole file system beats a bind of a
  // folder in it, even one nearer the root.
  for (const Case& c : cases) EXPECT_EQ(points(onePerDevice(c.mounts)), c.kept) << c.what;
}

TEST(FactsDisks, Format) {
  // The numbers are bytes, used and then total: 130841223168 of 243966197760 is 53.6%, shown as
  // 54%.
  std::vector<DiskSpace> disks = {{"/", "ext4", {130841223168, 243966197760}},
                                  {"/home", "btrfs", {1319413953331, 1979120929996}}};
  EXPECT_EQ(formatDisks(disks), "/ 121.86 GiB / 227.21 GiB (54%) - ext4, /home 1.20 TiB / 1.80 TiB (67%) - btrfs");
  EXPECT_EQ(formatDisks({}), "");
}

}  // namespace
}  // namespace facts
