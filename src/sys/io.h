// Thin wrappers over the file-descriptor system calls the program needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sys {

/// Writes all of text to fd, calling write(2) again after a short write or EINTR and waiting (poll) while a
/// non-blocking descriptor is full; a real error (EPIPE, ENOSPC, EBADF...) loses the rest.
void writeAll(int fd, std::string_view text);
/// writeAll to standard output.
void out(std::string_view text);
/// writeAll to standard error.
void err(std::string_view text);

/// Files larger than this are not read at all: an endless device or a huge file would only exhaust memory.
inline constexpr size_t kFileLimit = size_t{64} << 20;

/// Result of reading a whole file: the bytes, or the failing operation and errno.
struct ReadResult {
  std::string data;
  const char* failedOp = nullptr;  // "open" or "read" on failure
  int error = 0;
  bool ok() const { return failedOp == nullptr; }
};

/// Reads the whole file at path by streaming it; a file of more than limit bytes fails as a read with EFBIG,
/// and memory running out as a read with ENOMEM. A FIFO without a writer reads as empty at once.
ReadResult readFile(const std::string& path, size_t limit = kFileLimit);
/// readFile, with any failure turned into empty text.
std::string readFileOrEmpty(const std::string& path);

/// False only when the path is absent (ENOENT, or a leading component that is not a directory).
bool pathExists(const std::string& path);

/// A failed file operation: which call ("open", "mkdir", ...), the path it names, and its errno; op is null on
/// success.
struct IoError {
  const char* op = nullptr;
  int error = 0;
  std::string path;
  explicit operator bool() const { return op != nullptr; }
};

/// Creates every missing directory of path, each with mode 0777 before the umask, and stops at the first
/// mkdir that fails (one that finds the directory made meanwhile does not count).
IoError makeDirs(const std::string& path);

/// Creates path, which must not exist, with mode 0666 before the umask and content, atomically: the content
/// goes to a temporary file in the same folder, is flushed to disk and then linked to path, so path holds
/// either nothing or the whole content, whenever the run is killed. A path that appeared meanwhile is never
/// replaced: that fails as {"link", EEXIST}. Failures name path, not the temporary file.
IoError createNewFile(const std::string& path, std::string_view content);

/// "op path: system error text", the way failures of file operations are described to the user.
std::string describeError(std::string_view op, std::string_view path, int error);

}  // namespace sys
