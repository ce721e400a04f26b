// Processes and load: the number of processes and the load averages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"
#include "sys/dir.h"

namespace facts {

/// A name of decimal digits only, as /proc names the folder of each process.
bool isProcessFolderName(std::string_view name);
/// The number of entries whose names are all decimal digits, as the process folders of /proc are named.
size_t countProcessNames(const std::vector<sys::DirEntry>& entries);
/// The first three blank-separated fields of /proc/loadavg text; nothing when there are fewer than three or
/// one is not a decimal number.
std::optional<std::array<std::string_view, 3>> parseLoadavg(std::string_view text);
/// The entries of /proc, listed once a run.
const std::vector<sys::DirEntry>& procEntries(Context& context);
/// The number of processes in /proc; nothing when it cannot be listed.
std::optional<uint64_t> countProcesses(Context& context);
/// The first three blank-separated fields of /proc/loadavg text joined by one blank: "0.52 0.58 0.59";
/// empty when there are fewer than three or one is not a decimal number.
std::string loadavgValue(std::string_view text);

/// The processes keyword: the digit-named entries of /proc.
struct Processes {
  using Value = std::optional<uint64_t>;
  static Value read(Context& context) { return countProcesses(context); }
  static std::string display(const Value& n) { return n ? std::to_string(*n) : std::string(); }
  static void json(const Value& n, sys::JsonWriter& w) { jsonCount(w, n); }
};

/// The three load averages of /proc/loadavg as it writes them, and as numbers.
struct Loads {
  std::array<std::string, 3> text;
  std::array<double, 3> value{};
};
/// The loads of /proc/loadavg text; nothing when it has fewer than three fields or one is not a number.
std::optional<Loads> parseLoads(std::string_view text);

/// The loadavg keyword: /proc/loadavg; the three numbers in the JSON.
struct Loadavg {
  using Value = std::optional<Loads>;
  static Value read(Context& context);
  static std::string display(const Value& loads);
  static void json(const Value& loads, sys::JsonWriter& w);
};

}  // namespace facts
