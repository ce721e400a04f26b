/*
 * Turns /proc/meminfo text into memory and swap figures along two separate paths. readMeminfo
 * parses the head of the text at once into signed KiB for the MemoryFigure keywords, and keeps the
 * whole text. MemoryUsage and SwapUsage later parse that text into optional unsigned byte counts,
 * from which memoryUsage and swapUsage work out used and total. The paths differ on bad input: the
 * first counts it as 0, the second keeps it apart as an empty field.
 */
#include "facts/memory.h"

#include <algorithm>
#include <charconv>

#include "facts/amounts.h"
#include "facts/context.h"
#include "sys/error.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

// "16303488 kB" as bytes; nothing for any other text or a figure past 64 bits.
std::optional<uint64_t> kilobytes(std::string_view value) {
  value = sys::trimBlanks(value);
  uint64_t kB = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), kB);
  // from_chars takes no minus sign for an unsigned type, so "-5 kB" ends here.
  if (ec != std::errc() || end == value.data()) return std::nullopt;
  std::string_view unit = sys::trimBlanks(value.substr(static_cast<size_t>(end - value.data())));
  // A bare number counts as kB too. The bound keeps the multiplication from wrapping: 16303488
  // gives 16694771712 bytes, while anything above UINT64_MAX / 1024 gives nothing.
  if ((!unit.empty() && unit != "kB") || kB > UINT64_MAX / 1024) return std::nullopt;
  return kB * 1024;
}

// The pointer leads into f, so the caller can store through it while f lives. Keys match whole:
// "SwapCached" does not land in cached, but gives nullptr and is skipped.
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

// The value with blanks, then "kB", then blanks again removed.
std::string keywordValue(std::string_view raw) {
  std::string s;
  sys::appendReplaced(s, sys::trimSpace(raw), "kB", "");
  // Taking "kB" out of "16303488 kB" leaves a blank at the end, hence the second trim.
  return std::string(sys::trimSpace(s));
}

constexpr char kMeminfo[] = "/proc/meminfo";

}  // namespace

MemoryInfo parseMeminfo(std::string_view text) {
  MemoryInfo info;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view key = sys::trimSpace(line.substr(0, colon));
    bool total = key == "MemTotal";
    if (!total && key != "MemFree") return;
    std::string_view second = line.substr(colon + 1);
    second = second.substr(0, second.find(':'));
    (total ? info.totalKiB : info.freeKiB) = sys::parseDecimal(keywordValue(second));
  });
  return info;
}

namespace {

// Signed, as free can exceed total in an odd file, and 128 bits wide, as the difference of two 64-bit values
// can overflow 64 bits.
__extension__ using Wide = __int128;

// total is widened before the subtraction, so 1000 total and 3000 free give -2000 instead of
// overflowing or wrapping.
Wide kibibytes(const MemoryInfo& info, bool used) {
  return used ? Wide(info.totalKiB) - info.freeKiB : Wide(info.totalKiB);
}

}  // namespace

std::string formatMemory(const MemoryInfo& info, bool used) {
  // Divided by 1024 it always fits 64 bits again.
  return std::to_string(static_cast<int64_t>(kibibytes(info, used) / 1024));
}

std::optional<int64_t> memoryBytes(const MemoryInfo& info, bool used) {
  const Wide bytes = kibibytes(info, used) * 1024;
  // The product itself fits in 128 bits; only the narrowing to 64 can lose value, so the range is
  // tested first.
  if (bytes > INT64_MAX || bytes < INT64_MIN) return std::nullopt;
  return static_cast<int64_t>(bytes);
}

MemoryInfo parseMeminfoHead(std::string_view meminfo) {
  char head[1024] = {};
  // copy stops at the shorter of the two sizes and adds no terminator, so the view below states
  // its length. A line that crosses the limit is cut there.
  meminfo.copy(head, sizeof head);
  return parseMeminfo(std::string_view(head, sizeof head));
}

MemoryFields parseMemoryFields(std::string_view meminfo) {
  MemoryFields fields;
  sys::forEachSplit(meminfo, '\n', [&](std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view key = sys::trimBlanks(line.substr(0, colon));
    if (std::optional<uint64_t>* field = fieldFor(fields, key)) {
      *field = kilobytes(line.substr(colon + 1));
      // An empty swapTotal alone could also mean that the line is absent, which swapUsage takes as
      // no swap.
      if (key == "SwapTotal") fields.swapTotalUnreadable = !*field;
    }
  });
  return fields;
}

std::optional<Usage> memoryUsage(const MemoryFields& f) {
  uint64_t total = f.total.value_or(0);
  if (total == 0) return std::nullopt;
  uint64_t available;
  // A MemAvailable above the total is not believed either and leads to the estimate.
  if (f.available && *f.available <= total) {
    // A MemAvailable of 0 is free's cue to use MemFree instead.
    available = *f.available != 0 ? *f.available : std::min(f.free.value_or(0), total);
  } else {
    // Older kernels have no MemAvailable: estimate it as free(1) does. 128 bits, as the sum can pass 64.
    __extension__ using Wide = __int128;
    // Free 1000, buffers 200, cached 3000, reclaimable 300 and shmem 500 give 4000. Shmem is
    // subtracted because the kernel counts it within Cached, though it cannot simply be dropped.
    Wide estimate = Wide(f.free.value_or(0)) + f.buffers.value_or(0) + f.cached.value_or(0) +
                    f.reclaimable.value_or(0) - f.shmem.value_or(0);
    // Held within 0 and total, so that the unsigned subtraction below cannot wrap.
    available = estimate < 0 ? 0 : estimate > total ? total : static_cast<uint64_t>(estimate);
  }
  return Usage{total - available, total};
}

std::optional<Usage> swapUsage(const MemoryFields& f) {
  // Tested before the total, since value_or(0) would turn an unreadable figure into "no swap".
  if (f.swapTotalUnreadable) return std::nullopt;
  uint64_t total = f.swapTotal.value_or(0);
  if (total == 0) return Usage{};
  if (!f.swapFree) return std::nullopt;
  // A free figure above the total counts as the total: 120 free of 100 gives 0 used.
  return Usage{total - std::min(*f.swapFree, total), total};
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

Meminfo readMeminfo() {
  sys::ReadResult r = sys::readKernelFileOf(kMeminfo, sys::FileKind::any);
  if (!r.ok()) return {{}, {}, std::move(r.failure)};
  // Must come before r.data is moved into the result; the parsed figures are plain numbers and
  // keep no view of it.
  const MemoryInfo keywords = parseMeminfoHead(r.data);
  return {keywords, std::move(r.data), std::move(r.failure)};
}

MemoryReading memoryReading(const Meminfo& m) { return {m.keywords, m.failure}; }

template <bool used>
MemoryReading MemoryFigure<used>::read(Context& context) {
  return memoryReading(context.meminfo());
}

template <bool used>
std::string MemoryFigure<used>::display(const Value& value) {
  return formatMemory(value.info, used);
}

template <bool used>
void MemoryFigure<used>::json(const Value& value, sys::JsonWriter& w) {
  // A directory opens but gives no data: zeros, as an empty file would.
  if (value.failure.unopened()) {
    w.null();
    return;
  }
  const std::optional<int64_t> bytes = memoryBytes(value.info, used);
  // A figure too large for 64 bits becomes null as well, not a wrapped number.
  bytes ? w.integer(*bytes) : w.null();
}

// The member templates are defined in this source file, so these two instantiations are what other
// sources link against.
template struct MemoryFigure<true>;
template struct MemoryFigure<false>;

std::optional<Usage> MemoryUsage::read(Context& context) {
  const Meminfo& m = context.meminfo();
  // Any failure gives nothing here, even on a file that opened, where MemoryFigure reports zeros.
  return m.failure ? std::nullopt : memoryUsage(parseMemoryFields(m.text));
}

std::string MemoryUsage::display(const Value& value) { return value ? usage(value->used, value->total) : ""; }

std::optional<Usage> SwapUsage::read(Context& context) {
  const Meminfo& m = context.meminfo();
  return m.failure ? std::nullopt : swapUsage(parseMemoryFields(m.text));
}

std::string SwapUsage::display(const Value& value) {
  // Unknown swap shows as empty text, while a known total of 0 shows as "Disabled".
  if (!value) return {};
  return value->total == 0 ? "Disabled" : usage(value->used, value->total);
}

}  // namespace facts
