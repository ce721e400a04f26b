#include "sys/io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace sys {

int openRetrying(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Error writeAll(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return {"write", errno, {}};
      // A non-blocking descriptor that is full now: wait until the reader makes room. A reader that goes
      // away makes the next write fail with EPIPE.
      pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) return {"poll", errno, {}};
      continue;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return {};
}

namespace {

// Writes content to fd and flushes it to the disk; a failure names path, the file the user knows.
Error fill(int fd, std::string_view content, const std::string& path) {
  if (Error failure = writeAll(fd, content)) return {failure.op, failure.error, path};
  if (::fsync(fd) != 0) return {"fsync", errno, path};
  return {};
}

// A file system that has no hard links says so with one of these (exFAT and vfat EPERM, FUSE ones ENOSYS).
bool linksRefused(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// The last way, where neither links nor an exclusive rename are there: path created exclusively, so an existing
// file is still never replaced, and written in place. A failed write removes it; only a run killed while writing
// leaves a part of the content.
Error createInPlace(const std::string& path, std::string_view content) {
  const int fd = openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return {"open", errno, path};
  Error failure = fill(fd, content, path);
  ::close(fd);
  if (failure) ::unlink(path.c_str());
  return failure;
}

// createNewFile through a named temporary file, for folders whose file system has no unnamed ones: linked into
// place, else, where hard links are refused, renamed there with RENAME_NOREPLACE (as atomic, and never replacing
// a file), else made in place. Only a run killed between creating and removing it leaves the temporary file.
Error createThroughNamedFile(const std::string& path, std::string_view content) {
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
  Error failure = fill(fd, content, path);
  ::close(fd);
  if (failure) {
    ::unlink(temp.c_str());
    return failure;
  }
  if (::link(temp.c_str(), path.c_str()) == 0) {
    ::unlink(temp.c_str());
    return {};
  }
  if (!linksRefused(errno)) {
    failure = {"link", errno, path};
    ::unlink(temp.c_str());
    return failure;
  }
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return {};
  // EINVAL: the file system has no exclusive rename (FUSE ones without it, for one).
  const int error = errno;
  ::unlink(temp.c_str());
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return {"rename", error, path};
  return createInPlace(path, content);
}

}  // namespace

Error out(std::string_view text) { return writeAll(STDOUT_FILENO, text); }
void err(std::string_view text) { writeAll(STDERR_FILENO, text); }

bool pathExists(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

bool entryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

Error makeDirs(const std::string& path) {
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

Error createNewFile(const std::string& path, std::string_view content) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // An unnamed file in the target folder: a run killed before the link leaves nothing at all behind.
  int fd = openRetrying(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    // EISDIR and EOPNOTSUPP: the kernel or the file system has no unnamed files.
    if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) return createThroughNamedFile(path, content);
    return {"open", errno, path};
  }
  Error failure = fill(fd, content, path);
  if (!failure) {
    // link(2) never replaces an existing file; /proc names the unnamed one.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      // Without /proc there is no name to link from, and some file systems have no hard links: the named way,
      // which reports its own failures.
      failure =
          errno == ENOENT || linksRefused(errno) ? createThroughNamedFile(path, content) : Error{"link", errno, path};
    }
  }
  ::close(fd);
  return failure;
}

}  // namespace sys
