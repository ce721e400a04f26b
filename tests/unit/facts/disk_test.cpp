/*
 * Checks how the root file system's type is taken from a mount table line and how block counts
 * become a usage text.
 */
#include "facts/disk.h"

#include <gtest/gtest.h>

#include <string>

namespace facts {
namespace {

// Fields are split at single blanks, so two blanks make an empty field. A root line with an empty
// type gives "", while a line for another mount point gives nullopt.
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

// Used is blocks minus free, held at 0 when free is larger. Bytes past 64 bits stop at the
// maximum, shown as 16.00 EiB.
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

}  // namespace
}  // namespace facts
