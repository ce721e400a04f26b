// How the system layer reports a failure: what failed, for the code above to describe and decide on.
#pragma once

#include <string>
#include <utility>

namespace sys {

/// What kind of failure an operation met, for the code that decides what follows.
enum class Failure {
  none,
  missing,    ///< nothing at the path, or a part of it is no folder
  denied,     ///< not allowed
  notOfKind,  ///< not the kind of file asked for: a folder, or a FIFO where a regular file is wanted
  notOpened,  ///< it could not be opened for another reason
  tooLarge,   ///< larger than the most that is read
  notRead,    ///< it opened, but a read failed (a folder opened as any file, an I/O error, no memory)
  other,      ///< another operation failed (writing, making a folder, linking, ...)
};

/// The kind of a failure of the call op ("open", "read", "mkdir", ...) with errno error.
Failure failureOf(const char* op, int error);

/// A failed system operation: which call ("open", "mkdir", ...), the path it names, its errno and its kind;
/// op is null and kind none on success.
struct Error {
  Error() = default;
  Error(const char* op, int error, std::string path)
      : op(op), error(error), path(std::move(path)), kind(failureOf(op, error)) {}

  const char* op = nullptr;  ///< the call, as the description names it
  int error = 0;
  std::string path;
  Failure kind = Failure::none;

  explicit operator bool() const { return kind != Failure::none; }
  /// The file could not even be opened (as opposed to a failure while reading it).
  bool unopened() const {
    return kind == Failure::missing || kind == Failure::denied || kind == Failure::notOfKind ||
           kind == Failure::notOpened;
  }
  /// "op path: system error text", the way failures of file operations are described to the user; the path as
  /// safeForTerminal makes it.
  std::string describe() const;
};

}  // namespace sys
