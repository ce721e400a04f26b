/*
 * Opens a path without waiting, turns directories away, and gathers the bytes through a stack
 * buffer until the end, the limit or a read that would have to wait.
 */
#include "sys/kernelfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sys {

std::optional<std::string> readKernelFile(const std::string& path, size_t limit) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  char buf[4096];
  while (text.size() < limit) {
    // Shortening the last read keeps text within limit: with 5000, a full first read of 4096
    // leaves 904 to ask for.
    size_t want = std::min(sizeof buf, limit - text.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;  // a FIFO or device with nothing to give now
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace sys
