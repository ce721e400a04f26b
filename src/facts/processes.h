// Processes and load: the number of processes and the load averages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/dir.h"

namespace facts {

/// A name of decimal digits only, as /proc names the folder of each process.
bool isProcessFolderName(std::string_view name);
/// The number of entries whose names are all decimal digits, as the process folders of /proc are named.
size_t countProcessNames(const std::vector<sys::DirEntry>& entries);
/// The first three blank-separated fields of /proc/loadavg text; nothing when there are fewer than three or
/// one is not a decimal number.
std::optional<std::array<std::string_view, 3>> parseLoadavg(std::string_view text);
/// The three load averages of /proc/loadavg; nothing when it cannot be read or parsed.
std::optional<std::array<double, 3>> readLoadavg();
/// The number of processes in /proc; nothing when it cannot be listed.
std::optional<uint64_t> countProcesses();
/// The first three blank-separated fields of /proc/loadavg text joined by one blank: "0.52 0.58 0.59";
/// empty when there are fewer than three or one is not a decimal number.
std::string loadavgValue(std::string_view text);

/// The processes keyword: the digit-named entries of /proc.
std::string processes();
/// The loadavg keyword: /proc/loadavg.
std::string loadavg();

}  // namespace facts
