#include "facts/memory.h"

#include <algorithm>
#include <charconv>

#include "facts/common.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

// "16303488 kB" as bytes; nothing for any other text or a figure past 64 bits.
std::optional<uint64_t> kilobytes(std::string_view value) {
  value = trimBlanks(value);
  uint64_t kB = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), kB);
  if (ec != std::errc() || end == value.data()) return std::nullopt;
  std::string_view unit = trimBlanks(value.substr(static_cast<size_t>(end - value.data())));
  if ((!unit.empty() && unit != "kB") || kB > UINT64_MAX / 1024) return std::nullopt;
  return kB * 1024;
}

std::optional<uint64_t>* fieldFor(MemoryFields& f, std::string_view key) {
  if (key == "MemTotal") return &f.total;
  if (key == "MemAvailable") return &f.available;
  if (key == "MemFree") return &f.free;
  if (key == "Buffers") return &f.buffers;
  if (key == "Cached") return &f.cached;
  if (key == "SReclaimable") return &f.reclaimable;
  if (key == "Shmem") return &f.shmem;
  if (key == "SwapTotal") return &f.swapTotal;
  if (key == "SwapFree") return &f.swapFree;
  return nullptr;
}

}  // namespace

MemoryFields parseMemoryFields(std::string_view meminfo) {
  MemoryFields fields;
  sys::forEachSplit(meminfo, '\n', [&](std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view key = trimBlanks(line.substr(0, colon));
    if (std::optional<uint64_t>* field = fieldFor(fields, key)) {
      *field = kilobytes(line.substr(colon + 1));
      if (key == "SwapTotal") fields.swapTotalUnreadable = !*field;
    }
  });
  return fields;
}

std::optional<Usage> memoryUsage(const MemoryFields& f) {
  uint64_t total = f.total.value_or(0);
  if (total == 0) return std::nullopt;
  uint64_t available;
  if (f.available && *f.available <= total) {
    available = *f.available;
  } else {
    // Older kernels have no MemAvailable: estimate it as free(1) does. 128 bits, as the sum can pass 64.
    __extension__ using Wide = __int128;
    Wide estimate = Wide(f.free.value_or(0)) + f.buffers.value_or(0) + f.cached.value_or(0) +
                    f.reclaimable.value_or(0) - f.shmem.value_or(0);
    available = estimate < 0 ? 0 : estimate > total ? total : static_cast<uint64_t>(estimate);
  }
  return Usage{total - available, total};
}

std::optional<Usage> swapUsage(const MemoryFields& f) {
  if (f.swapTotalUnreadable) return std::nullopt;
  uint64_t total = f.swapTotal.value_or(0);
  if (total == 0) return Usage{};
  if (!f.swapFree) return std::nullopt;
  return Usage{total - std::min(*f.swapFree, total), total};
}

std::optional<MemoryFields> readMemoryFields() {
  std::optional<std::string> text = sys::readKernelFile("/proc/meminfo");
  if (!text) return std::nullopt;
  return parseMemoryFields(*text);
}

std::string formatMemoryUsage(const MemoryFields& f) {
  std::optional<Usage> u = memoryUsage(f);
  return u ? usage(u->used, u->total) : std::string();
}

std::string formatSwapUsage(const MemoryFields& f) {
  std::optional<Usage> u = swapUsage(f);
  if (!u) return {};
  return u->total == 0 ? "Disabled" : usage(u->used, u->total);
}

std::string getMemoryUsage() {
  std::optional<MemoryFields> f = readMemoryFields();
  return f ? formatMemoryUsage(*f) : std::string();
}

std::string getSwapUsage() {
  std::optional<MemoryFields> f = readMemoryFields();
  return f ? formatSwapUsage(*f) : std::string();
}

}  // namespace facts
