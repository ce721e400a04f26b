// Thin wrappers over the file-descriptor system calls the program needs: writing, creating files and folders.
// Reading is in sys/files.h, failures are described in sys/error.h.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "sys/error.h"

namespace sys {

/// Writes all of text to fd, calling write(2) again after a short write or EINTR and waiting (poll) while a
/// non-blocking descriptor is full; a real error (EPIPE, ENOSPC, EBADF...) loses the rest and is returned, a
/// "write" without a path.
Error writeAll(int fd, std::string_view text);
/// writeAll to standard output.
Error out(std::string_view text);
/// writeAll to standard error, where a failure has nowhere to be told.
void err(std::string_view text);

/// open(2), again after EINTR.
int openRetrying(const char* path, int flags, mode_t mode = 0);

/// False only when the path is absent (ENOENT, or a leading component that is not a directory).
bool pathExists(const std::string& path);
/// True when path names an entry of any kind, a dangling symbolic link included.
bool entryExists(const std::string& path);

/// Creates every missing directory of path, each with mode 0777 before the umask, and stops at the first
/// mkdir that fails (one that finds the directory made meanwhile does not count).
Error makeDirs(const std::string& path);

/// Creates path, which must not exist, with mode 0666 before the umask and content. The content goes to a
/// temporary file in the same folder (unnamed where the file system allows), is flushed to disk and then linked
/// to path, so path holds either nothing or the whole content, whenever the run is killed. Where hard links are
/// refused (exFAT, vfat, some FUSE and network file systems) a named temporary file is renamed to path with
/// RENAME_NOREPLACE, which keeps the same guarantee; where that too is refused, path is created with O_EXCL and
/// written in place, so a run killed while writing can leave it with part of the content (a failed write
/// removes it). In every way a path that appeared meanwhile is never replaced: that fails with EEXIST. Failures
/// name path, not the temporary file.
Error createNewFile(const std::string& path, std::string_view content);

}  // namespace sys
