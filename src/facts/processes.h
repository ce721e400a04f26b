// Processes and load: the number of processes and the load averages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sys/dir.h"

namespace facts {

/// The number of entries whose names are all decimal digits, as the process folders of /proc are named.
size_t countProcessNames(const std::vector<sys::DirEntry>& entries);
/// The first three blank-separated fields of /proc/loadavg text joined by one blank: "0.52 0.58 0.59";
/// empty when there are fewer than three or one is not a decimal number.
std::string loadavgValue(std::string_view text);

/// The processes keyword: the digit-named entries of /proc.
std::string processes();
/// The loadavg keyword: /proc/loadavg.
std::string loadavg();

}  // namespace facts
