// Memory and swap from /proc/meminfo: used and total memory as the memoryUsed and memoryAll keywords count them,
// and memory and swap in use as free(1) counts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "facts/amounts.h"
#include "facts/fact.h"
#include "sys/error.h"

namespace facts {

/// MemTotal and MemFree in KiB as the memoryUsed and memoryAll keywords read them: signed, and 0 when missing
/// or not a number.
struct MemoryInfo {
  int64_t totalKiB = 0;
  int64_t freeKiB = 0;
};

/// MemTotal and MemFree from meminfo text: the value between the first and a second ":", with blanks, then
/// "kB", then blanks again removed; a missing or malformed entry counts as 0.
MemoryInfo parseMeminfo(std::string_view text);

/// Used (total minus free) or total memory in MiB, truncated toward zero, as decimal text.
std::string formatMemory(const MemoryInfo& info, bool used);
/// The same figure in bytes; nothing when it does not fit 64 bits.
std::optional<int64_t> memoryBytes(const MemoryInfo& info, bool used);

/// The /proc/meminfo fields the figures need; in bytes for free(1)'s, where a field that is absent or not a
/// number stays empty.
struct MemoryFields {
  std::optional<uint64_t> total, available, free, buffers, cached, reclaimable, shmem;
  std::optional<uint64_t> swapTotal, swapFree;
  bool swapTotalUnreadable = false;  ///< SwapTotal is there but not a figure (negative, past 64 bits): unknown
};

/// free(1)'s figures of meminfo text, from the whole text.
MemoryFields parseMemoryFields(std::string_view meminfo);

/// Memory not available to new programs; nothing without a total.
std::optional<Usage> memoryUsage(const MemoryFields& fields);
/// Swap in use; a total of 0 when there is no swap, nothing without a free figure.
std::optional<Usage> swapUsage(const MemoryFields& fields);
/// "6.21 GiB / 15.52 GiB (40%)": memory not available to new programs; empty without a total.
std::string formatMemoryUsage(const MemoryFields& fields);
/// "512.00 MiB / 8.00 GiB (6%)", or "Disabled" when there is no swap; empty without a free figure or with a total
/// that is not a figure.
std::string formatSwapUsage(const MemoryFields& fields);

/// The memory keywords' figures of meminfo text, read as one read of 1024 bytes into a zeroed buffer would:
/// only the first 1024 bytes, the zero bytes after shorter text included.
MemoryInfo parseMeminfoHead(std::string_view meminfo);

/// What one read of /proc/meminfo gave: the memory keywords' figures and the text for the others, or why there
/// are none. The other figures are parsed where they are asked for: the default display needs only these two.
struct Meminfo {
  MemoryInfo keywords;  ///< 0 and 0 when it could not be read
  std::string text;     ///< the file; empty when it could not be read
  sys::Error failure;   ///< why it could not be opened, or read once it was
};

/// The one reader of /proc/meminfo: anything that opens, a directory too (that read fails); without waiting, so a
/// FIFO there reads as nothing at once.
Meminfo readMeminfo();

/// MemTotal and MemFree as one read of /proc/meminfo gave them to the memoryUsed and memoryAll keywords.
struct MemoryReading {
  MemoryInfo info;     ///< 0 and 0 when meminfo could not be read
  sys::Error failure;  ///< why meminfo could not be opened, or read once it was
};
MemoryReading memoryReading(const Meminfo& meminfo);

/// The memoryUsed (used true) and memoryAll keywords: MiB in the display, bytes in the JSON. A meminfo that
/// cannot be opened gives its failure (which ends the display, and which the JSON report names on standard error:
/// app decides); the JSON null then. One that opens but cannot be read (a directory) gives zeros.
template <bool used>
struct MemoryFigure {
  using Value = MemoryReading;
  static Value read(Context& context);
  static std::string display(const Value& value);
  static void json(const Value& value, sys::JsonWriter& w);
  static const sys::Error& failure(const Value& value) { return value.failure; }
};
using MemoryUsed = MemoryFigure<true>;
using MemoryAll = MemoryFigure<false>;

/// The memoryUsage and swapUsage keywords: memory not available to new programs, and swap in use; nothing when
/// /proc/meminfo cannot be read.
struct MemoryUsage {
  using Value = std::optional<Usage>;
  static Value read(Context& context);
  static std::string display(const Value& value);
  static void json(const Value& value, sys::JsonWriter& w) { jsonUsage(w, value); }
};
struct SwapUsage {
  using Value = std::optional<Usage>;
  static Value read(Context& context);
  static std::string display(const Value& value);
  static void json(const Value& value, sys::JsonWriter& w) { jsonUsage(w, value); }
};

}  // namespace facts
