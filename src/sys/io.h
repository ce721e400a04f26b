// Thin wrappers over the file-descriptor system calls the program needs.
#pragma once

#include <string>
#include <string_view>

namespace sys {

/// Writes all of text to fd, calling write(2) again after a short write or EINTR; an error loses the rest.
void writeAll(int fd, std::string_view text);
/// writeAll to standard output.
void out(std::string_view text);
/// writeAll to standard error.
void err(std::string_view text);

/// Result of reading a whole file: the bytes, or the failing operation and errno.
struct ReadResult {
  std::string data;
  const char* failedOp = nullptr;  // "open" or "read" on failure
  int error = 0;
  bool ok() const { return failedOp == nullptr; }
};

/// Reads the whole file at path.
ReadResult readFile(const std::string& path);
/// readFile, with any failure turned into empty text.
std::string readFileOrEmpty(const std::string& path);

/// False only when the path is absent (ENOENT, or a leading component that is not a directory).
bool pathExists(const std::string& path);

/// Creates every missing directory of path, each with mode 0777 before the umask; failures are left to the caller to
/// notice.
void makeDirs(const std::string& path);

/// A failed file operation: which call ("open", "write", ...) and its errno; op is null on success.
struct IoError {
  const char* op = nullptr;
  int error = 0;
  explicit operator bool() const { return op != nullptr; }
};

/// Creates path (which must not exist yet) with mode 0666 before the umask and writes content in one write.
/// A file that could not be filled is removed again, so no half-written default is left for the next run.
IoError createNewFile(const std::string& path, std::string_view content);

/// "op path: system error text", the way failures of file operations are described to the user.
std::string describeError(std::string_view op, std::string_view path, int error);

}  // namespace sys
