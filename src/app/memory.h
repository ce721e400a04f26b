// Memory probe over /proc/meminfo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct MemoryInfo {
  int64_t totalKiB = 0;
  int64_t freeKiB = 0;
};

/// MemTotal and MemFree from meminfo text; a missing or malformed entry counts as 0.
MemoryInfo parseMeminfo(std::string_view text);

/// Used (total minus free) or total memory in MiB, as decimal text; derived from parsed meminfo.
std::string formatMemory(const MemoryInfo& info, bool used);

/// Reads /proc/meminfo (one read of at most 1024 bytes); nothing when it cannot be opened, with errno set.
std::optional<MemoryInfo> readMeminfo();
/// Reads /proc/meminfo (one read of at most 1024 bytes); ends the run when it cannot be opened.
std::string getMemory(bool used);

}  // namespace app
