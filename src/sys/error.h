// How the system layer reports a failure, and how a run is ended early.
#pragma once

#include <string>

namespace sys {

/// A failed system operation: which call ("open", "mkdir", ...), the path it names, and its errno; op is null
/// on success.
struct Error {
  const char* op = nullptr;
  int error = 0;
  std::string path;
  explicit operator bool() const { return op != nullptr; }
  /// "op path: system error text", the way failures of file operations are described to the user; the path as
  /// safeForTerminal makes it.
  std::string describe() const;
};

/// Thrown to end the run early, with status 0; the run writes output to standard output and stops there.
struct EndRun {
  std::string output;
};

}  // namespace sys
