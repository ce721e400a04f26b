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
  struct stat st {};
  // Kernel files report size 0, so the size is only a hint for the first read.
  size_t chunk = 4096;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) chunk = static_cast<size_t>(st.st_size) + 1;
  for (;;) {
    size_t used = r.data.size();
    r.data.resize(used + chunk);
    ssize_t n = ::read(fd, r.data.data() + used, chunk);
    if (n < 0) {
      if (errno == EINTR) {
        r.data.resize(used);
        continue;
      }
      r.failedOp = "read";
      r.error = errno;
      r.data.clear();
      break;
    }
    r.data.resize(used + static_cast<size_t>(n));
    if (n == 0) break;
    chunk = r.data.size() < 65536 ? 4096 : r.data.size();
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

int createNewFile(const std::string& path, std::string_view content) {
  int fd;
  do {
    // O_EXCL: a file that appeared since the caller looked is never truncated.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int result = writeFully(fd, content);
  if (::close(fd) != 0 && result == 0 && errno != EINTR) result = errno;
  return result;
}

std::string describeError(std::string_view op, std::string_view path, int error) {
  std::string s;
  s.append(op).append(" ").append(path).append(": ").append(std::strerror(error));
  return s;
}

}  // namespace sys
