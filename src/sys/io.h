// Thin wrappers over the file-descriptor system calls the program needs: writing, creating files and folders,
// and describing their failures. Reading is in sys/files.h.
#pragma once

#include <sys/types.h>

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

/// open(2), again after EINTR.
int openRetrying(const char* path, int flags, mode_t mode = 0);

/// False only when the path is absent (ENOENT, or a leading component that is not a directory).
bool pathExists(const std::string& path);
/// True when path names an entry of any kind, a dangling symbolic link included.
bool entryExists(const std::string& path);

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
