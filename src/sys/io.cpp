#include "sys/io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace sys {

namespace {

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes all of text; returns 0 or the errno that stopped it.
int writeFully(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      // A non-blocking descriptor that is full now: wait until the reader makes room. A reader that goes
      // away makes the next write fail with EPIPE.
      pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) return errno;
      continue;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Reads fd to its end into data, which never grows past limit + 1 bytes; returns 0 or the errno of a failed read.
// Each read goes to a small buffer first, so a small file touches no more memory than it fills.
int readAll(int fd, std::string& data, size_t limit) {
  char buf[16384];
  // Capacities stay powers of two, so the doubling meets the (power-of-two) limit exactly.
  data.reserve(sizeof buf);
  while (data.size() <= limit) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit + 1 - data.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    const size_t size = data.size() + static_cast<size_t>(n);
    // Doubling, as std::string would, but straight to the one byte past the limit once a doubling would
    // reach it: a last doubling beyond the limit would hold twice the limit while copying.
    if (data.capacity() < size) {
      const size_t grown = std::max(2 * data.capacity(), size);
      data.reserve(grown >= limit ? limit + 1 : grown);
    }
    data.append(buf, static_cast<size_t>(n));
  }
  return 0;
}

// Writes content to fd and flushes it to the disk; a failure names path, the file the user knows.
IoError fill(int fd, std::string_view content, const std::string& path) {
  if (int error = writeFully(fd, content); error != 0) return {"write", error, path};
  if (::fsync(fd) != 0) return {"fsync", errno, path};
  return {};
}

// createNewFile through a named temporary file, for folders whose file system has no unnamed ones. Only a run
// killed between creating and removing it leaves the temporary file behind.
IoError createThroughNamedFile(const std::string& path, std::string_view content) {
  const size_t slash = path.rfind('/');
  const std::string prefix = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".new-";
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = prefix + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = openRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return {"open", errno, path};
  IoError failure = fill(fd, content, path);
  ::close(fd);
  if (!failure && ::link(temp.c_str(), path.c_str()) != 0) failure = {"link", errno, path};
  ::unlink(temp.c_str());
  return failure;
}

}  // namespace

// A full disk or a closed descriptor loses the display, nothing more.
void writeAll(int fd, std::string_view text) { writeFully(fd, text); }

void out(std::string_view text) { writeAll(STDOUT_FILENO, text); }
void err(std::string_view text) { writeAll(STDERR_FILENO, text); }

ReadResult readFile(const std::string& path, size_t limit) {
  ReadResult r;
  // Opened non-blocking so that a FIFO without a writer does not wait for one; reads then block as usual, so
  // a pipe (--ascii=/dev/stdin, a process substitution) is read to its end.
  int fd = openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    r.failedOp = "open";
    r.error = errno;
    return r;
  }
  if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  int error;
  try {
    error = readAll(fd, r.data, limit);
    if (error == 0 && r.data.size() > limit) error = EFBIG;
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  ::close(fd);
  if (error != 0) {
    r.failedOp = "read";
    r.error = error;
    std::string().swap(r.data);
  }
  return r;
}

std::string readFileOrEmpty(const std::string& path) {
  ReadResult r = readFile(path);
  return std::move(r.data);
}

bool pathExists(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

IoError makeDirs(const std::string& path) {
  std::string prefix;
  prefix.reserve(path.size());
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    prefix.assign(path, 0, slash);
    if (!prefix.empty() && !pathExists(prefix) && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
      return {"mkdir", errno, prefix};
    pos = slash + 1;
  }
  return {};
}

IoError createNewFile(const std::string& path, std::string_view content) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // An unnamed file in the target folder: a run killed before the link leaves nothing at all behind.
  int fd = openRetrying(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    // EISDIR and EOPNOTSUPP: the kernel or the file system has no unnamed files.
    if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) return createThroughNamedFile(path, content);
    return {"open", errno, path};
  }
  IoError failure = fill(fd, content, path);
  if (!failure) {
    // link(2) never replaces an existing file; /proc names the unnamed one.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      // Without /proc there is no name to link from; the named way reports its own failures.
      failure = errno == ENOENT ? createThroughNamedFile(path, content) : IoError{"link", errno, path};
    }
  }
  ::close(fd);
  return failure;
}

std::string describeError(std::string_view op, std::string_view path, int error) {
  std::string s;
  s.append(op).append(" ").append(path).append(": ").append(std::strerror(error));
  return s;
}

}  // namespace sys
