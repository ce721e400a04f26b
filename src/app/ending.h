// The run's early ends: which failures of what the display reads stop it, and the line each leaves. The others
// (a colour table made just now, a reader that has gone) throw EndRun where they are found, in app/.
#pragma once

#include <string>
#include <string_view>

#include "sys/error.h"

namespace app {

/// Thrown to end the run early, with status 0: what the display holds goes out, then output, and nothing more.
struct EndRun {
  std::string output;
};

/// Which failures of a source end the display, and the words before the failure's description on its line.
struct Ending {
  bool (*ends)(const sys::Error& failure);
  std::string_view prefix;
};

/// /etc/os-release that cannot be read: "Error: " and the failure.
inline constexpr Ending kOsReleaseUnreadable{[](const sys::Error& failure) { return static_cast<bool>(failure); },
                                             "Error: "};
/// /proc/meminfo that cannot be opened: the failure alone. One that opens but cannot be read gives zeros.
inline constexpr Ending kMeminfoUnopened{[](const sys::Error& failure) { return failure.unopened(); }, ""};

/// The line that names failure, as ending words it.
inline std::string failureLine(const Ending& ending, const sys::Error& failure) {
  return std::string(ending.prefix) + failure.describe() + "\n";
}

/// Ends the run (EndRun) with failure's line when ending says that failure ends it.
inline void endIf(const Ending& ending, const sys::Error& failure) {
  if (ending.ends(failure)) throw EndRun{failureLine(ending, failure)};
}

}  // namespace app
