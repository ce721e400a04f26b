#include "sys/io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sys {

namespace {

// Writes all of text, looping over short writes and EINTR; returns 0 or the errno that stopped it.
int writeFully(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

// A full disk or a closed descriptor loses the display, nothing more.
void writeAll(int fd, std::string_view text) { writeFully(fd, text); }

void out(std::string_view text) { writeAll(STDOUT_FILENO, text); }
void err(std::string_view text) { writeAll(STDERR_FILENO, text); }

ReadResult readFile(const std::string& path) {
  ReadResult r;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    r.failedOp = "open";
    r.error = errno;
    return r;
  }
  // Fills dst with up to want bytes, as far as the file goes; returns 0 or the errno of a failed read.
  auto readInto = [fd](char* dst, size_t want, size_t& got) {
    got = 0;
    while (got < want) {
      ssize_t n = ::read(fd, dst + got, want - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return 0;
  };
  // A regular file's size gives the buffer for one read; kernel files report 0, and a file may grow, so
  // whatever follows comes through a small buffer (never a second buffer as large as the file).
  struct stat st {};
  size_t expected = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  r.data.resize(expected);
  size_t got = 0;
  int error = readInto(r.data.data(), expected, got);
  r.data.resize(got);
  char more[8192];
  while (error == 0) {
    error = readInto(more, sizeof more, got);
    r.data.append(more, got);
    if (got < sizeof more) break;
  }
  if (error != 0) {
    r.failedOp = "read";
    r.error = error;
    r.data.clear();
  }
  ::close(fd);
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

void makeDirs(const std::string& path) {
  std::string prefix;
  prefix.reserve(path.size());
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    prefix.assign(path, 0, slash);
    if (!prefix.empty() && !pathExists(prefix)) ::mkdir(prefix.c_str(), 0777);
    pos = slash + 1;
  }
}

IoError createNewFile(const std::string& path, std::string_view content) {
  int fd;
  do {
    // O_EXCL: a file that appeared since the caller looked is never truncated.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {"open", errno};
  IoError failure;
  if (int error = writeFully(fd, content); error != 0) failure = {"write", error};
  if (::close(fd) != 0 && !failure && errno != EINTR) failure = {"close", errno};
  // The file is ours, made just now: removing it loses nothing of the user's.
  if (failure) ::unlink(path.c_str());
  return failure;
}

std::string describeError(std::string_view op, std::string_view path, int error) {
  std::string s;
  s.append(op).append(" ").append(path).append(": ").append(std::strerror(error));
  return s;
}

}  // namespace sys
