// Formats, file reading and JSON writing shared by the facts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"
#include "sys/dir.h"

namespace facts {

/// text up to its first line feed (all of it if none), without leading and trailing blanks and tabs.
std::string_view firstLine(std::string_view text);
/// Fills fields with the first blank- or tab-separated fields of text (runs of blanks count as one); returns
/// how many there were, at most fields.size().
size_t splitBlankFields(std::string_view text, std::span<std::string_view> fields);

/// A byte count in the largest binary unit it reaches: "1023 B", "1.00 KiB", "6.21 GiB".
std::string size(uint64_t bytes);
/// A part in use of a whole, in bytes.
struct Usage {
  uint64_t used = 0, total = 0;
};
/// Whether wholePercent(used, total) fits 64 bits.
bool fitsPercent(uint64_t used, uint64_t total);
/// used as a whole percentage of total, halves rounded up; 0 when total is 0, UINT64_MAX past 64 bits.
uint64_t wholePercent(uint64_t used, uint64_t total);
/// used as a whole percentage of total, halves rounded up; "0%" when total is 0.
std::string percent(uint64_t used, uint64_t total);
/// "size(used) / size(total) (percent)".
std::string usage(uint64_t used, uint64_t total);

/// A usage's members in the JSON report: used, total and the whole percentage.
void jsonUsageMembers(sys::JsonWriter& w, const Usage& u);
/// A usage in the JSON report: an object of its members; null when it is not known.
void jsonUsage(sys::JsonWriter& w, const std::optional<Usage>& u);

/// A /sys/class folder lists a handful of devices; the bounds only keep a hostile tree from costing much.
inline constexpr size_t kMaxClassListed = size_t{1} << 18;  ///< entries of the folder listed at most
inline constexpr size_t kMaxClassDevices = 64;              ///< devices looked at, the first by name
/// The device folders (path, "/", name, "/") of a /sys/class folder's listing whose names accept takes (every
/// one when it is empty), the first kMaxClassDevices in the listing's name order.
std::vector<std::string> classDevices(std::string_view folder, const std::vector<sys::DirEntry>& listing,
                                      const std::function<bool(std::string_view name)>& accept = {});

/// The first line of the file at path; nothing when it cannot be read.
std::optional<std::string> readFirstLine(const std::string& path);

/// A settings file or database whole: nothing when it is absent, not a regular file, or past limit bytes. The
/// programs that own such files read them whole, and a file cut short could name a value that is not its last.
std::optional<std::string> readWholeFile(const std::string& path, size_t limit);
/// The folders of a colon-separated list such as $XDG_CONFIG_DIRS, empty ones left out; fallback's when value
/// is empty.
std::vector<std::string> pathList(std::string_view value, std::string_view fallback);
/// $XDG_CONFIG_HOME, else ~/.config; empty when neither can be told.
std::string configHome();

}  // namespace facts
