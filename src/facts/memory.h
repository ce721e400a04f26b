// Memory and swap in use, as free(1) counts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "facts/common.h"

namespace facts {

/// The /proc/meminfo fields the usage figures need, in bytes; a field that is absent or not a number stays empty.
struct MemoryFields {
  std::optional<uint64_t> total, available, free, buffers, cached, reclaimable, shmem;
  std::optional<uint64_t> swapTotal, swapFree;
  bool swapTotalUnreadable = false;  ///< SwapTotal is there but not a figure (negative, past 64 bits): unknown
};

MemoryFields parseMemoryFields(std::string_view meminfo);

/// Memory not available to new programs; nothing without a total.
std::optional<Usage> memoryUsage(const MemoryFields& fields);
/// Swap in use; a total of 0 when there is no swap, nothing without a free figure.
std::optional<Usage> swapUsage(const MemoryFields& fields);
/// The fields of /proc/meminfo; nothing when it cannot be read.
std::optional<MemoryFields> readMemoryFields();
/// "6.21 GiB / 15.52 GiB (40%)": memory not available to new programs; empty without a total.
std::string formatMemoryUsage(const MemoryFields& fields);
/// "512.00 MiB / 8.00 GiB (6%)", or "Disabled" when there is no swap; empty without a free figure or with a total
/// that is not a figure.
std::string formatSwapUsage(const MemoryFields& fields);

/// The two figures read from /proc/meminfo; empty when it cannot be read.
std::string getMemoryUsage();
std::string getSwapUsage();

}  // namespace facts
