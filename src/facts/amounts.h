// Amounts as the facts show them: byte sizes in binary units, whole percentages, a part in use of a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sys/json.h"

namespace facts {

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

}  // namespace facts
