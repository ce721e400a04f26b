#include "sys/files.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>

#include "sys/io.h"

namespace sys {

namespace {

// Reads fd until its end or until data holds most bytes, at most chunk bytes a read; returns 0 or the errno of the
// read that failed. Each read goes to a small buffer first and data grows from what the first read brought, so a
// small file touches no more memory than it fills (a 16 KiB reservation for every file a run keeps cost a
// child-free run 4 page faults and two heap growths, 3 to 4 per cent of its time).
//
// Given a patient reader, the reads go through it; without, a descriptor with nothing yet fails with EAGAIN.
int readUpTo(int fd, std::string& data, size_t most, size_t chunk, PatientReader* patient = nullptr) {
  char buf[16384];
  chunk = std::min(chunk, sizeof buf);
  while (data.size() < most) {
    ssize_t n = patient != nullptr ? patient->read(buf, std::min(chunk, most - data.size()))
                                   : ::read(fd, buf, std::min(chunk, most - data.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    const size_t size = data.size() + static_cast<size_t>(n);
    // Doubling, as std::string would, but straight to most once a doubling would reach it: a last doubling
    // beyond it would hold twice the limit while copying.
    if (data.capacity() < size) {
      const size_t grown = std::max(2 * data.capacity(), size);
      data.reserve(grown + 1 >= most ? most : grown);
    }
    data.append(buf, static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

ssize_t PatientReader::read(void* out, size_t n) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    const ssize_t got = ::read(fd_, out, n);
    if (got < 0 && errno == EINTR) continue;
    if (got >= 0 || errno != EAGAIN) {
      if (got > 0) idleSince_.reset();
      return got;
    }
    const Clock::time_point now = Clock::now();
    if (!idleSince_) idleSince_ = now;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*idleSince_ + kPipePatience - now);
    if (left.count() <= 0) {
      stalled_ = true;
      return 0;
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return -1;
    // Then bytes, the end, or still nothing, which the time left decides on.
  }
}

int openForReading(const std::string& path, FileKind kind, struct stat* st) {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (kind == FileKind::folder ? O_DIRECTORY : 0);
  int fd = openRetrying(path.c_str(), flags);
  if (fd < 0 || kind == FileKind::any || kind == FileKind::folder) return fd;
  struct stat own {};
  if (st == nullptr) st = &own;
  if (::fstat(fd, st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  const bool accepted = kind == FileKind::regular ? S_ISREG(st->st_mode) : !S_ISDIR(st->st_mode);
  if (!accepted) {
    ::close(fd);
    errno = S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  return fd;
}

ReadResult readFile(const std::string& path, size_t limit) {
  ReadResult r;
  int fd = openForReading(path, FileKind::any);
  if (fd < 0) {
    r.failure = {"open", errno, path};
    return r;
  }
  int error;
  try {
    // One byte past the limit tells a file of exactly limit bytes from a larger one.
    PatientReader patient(fd);
    error = readUpTo(fd, r.data, limit + 1, size_t{64} * 1024, &patient);
    r.stalled = patient.stalled();
    if (error == 0 && r.data.size() > limit) error = EFBIG;
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  ::close(fd);
  if (error != 0) {
    r.failure = {"read", error, path};
    std::string().swap(r.data);
  }
  return r;
}

std::string readFileOrEmpty(const std::string& path) {
  ReadResult r = readFile(path);
  return std::move(r.data);
}

std::optional<std::string> readKernelFile(const std::string& path, size_t limit) {
  ReadResult r = readKernelFileOf(path, FileKind::notFolder, limit);
  if (!r.ok()) return std::nullopt;
  return std::move(r.data);
}

std::optional<std::string> readInOneCall(const std::string& path, size_t limit) {
  const int fd = openForReading(path, FileKind::any);
  if (fd < 0) return std::nullopt;
  std::string text(limit, '\0');
  ssize_t got = -1;
  do {
    got = ::read(fd, text.data(), text.size());
  } while (got < 0 && errno == EINTR);
  const int error = got < 0 ? errno : 0;
  ::close(fd);
  if (got < 0 && error != EAGAIN) return std::nullopt;
  text.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return text;
}

ReadResult readKernelFileOf(const std::string& path, FileKind kind, size_t limit) {
  ReadResult r;
  int fd = openForReading(path, kind);
  if (fd < 0) {
    r.failure = {"open", errno, path};
    return r;
  }
  // Kernel files are small: a page at a time.
  const int error = readUpTo(fd, r.data, limit, 4096);
  ::close(fd);
  // EAGAIN: a FIFO or a device with nothing to give now.
  if (error != 0 && error != EAGAIN) {
    r.failure = {"read", error, path};
    r.data.clear();
  }
  return r;
}

LinesRead forEachLines(const std::string& path, const LineReading& how,
                       const std::function<bool(std::string_view lines)>& onLines) {
  struct stat st {};
  int fd = openForReading(path, how.kind, &st);
  if (fd < 0) return {std::nullopt, {"open", errno, path}};
  // A regular file's size tells at once that it is too large: a sparse file of 4 GiB is not read at all.
  if (how.wholeOrNothing && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > how.limit) {
    ::close(fd);
    return {std::nullopt, {"read", EFBIG, path}};
  }
  // One byte past the limit tells a file that grew beyond it from one that ends there.
  const size_t limit = how.wholeOrNothing && how.limit < SIZE_MAX ? how.limit + 1 : how.limit;
  std::string buf(how.chunk, '\0');
  size_t total = 0;
  size_t held = 0;        // bytes of an unfinished line at the start of buf
  bool skipping = false;  // inside a line already passed on in part
  bool more = true;
  int failed = 0;  // the errno of a read that failed
  while (more && total < limit) {
    ssize_t n = ::read(fd, buf.data() + held, std::min(how.chunk - held, limit - total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) failed = errno;  // EAGAIN: a FIFO or a device with nothing to give now
    if (n <= 0) break;
    total += static_cast<size_t>(n);
    std::string_view data(buf.data(), held + static_cast<size_t>(n));
    if (skipping) {
      size_t nl = data.find('\n');
      if (nl == std::string_view::npos) {
        held = 0;
        continue;
      }
      data.remove_prefix(nl + 1);
      skipping = false;
    }
    size_t end = data.rfind('\n') + 1;  // 0 when there is no line feed
    if (end != 0) more = onLines(data.substr(0, end));
    std::string_view rest = data.substr(end);
    if (more && rest.size() == how.chunk) {
      // One line fills the chunk: its start goes on as a piece, the rest of it is skipped.
      more = onLines(rest);
      skipping = true;
      held = 0;
    } else {
      std::memmove(buf.data(), rest.data(), rest.size());
      held = rest.size();
    }
  }
  if (more && failed == 0 && held != 0) onLines(std::string_view(buf.data(), held));
  ::close(fd);
  if (failed != 0) return {std::nullopt, {"read", failed, path}};
  if (how.wholeOrNothing && total > how.limit) return {std::nullopt, {"read", EFBIG, path}};
  return {total, {}};
}

std::optional<size_t> forEachFileLine(const std::string& path, const std::function<bool(std::string_view)>& fn,
                                      size_t limit, size_t chunk) {
  return forEachLines(path, {chunk, limit, FileKind::notFolder},
                      [&](std::string_view lines) {
                        while (!lines.empty()) {
                          size_t nl = lines.find('\n');
                          if (!fn(lines.substr(0, nl))) return false;
                          lines.remove_prefix(nl == std::string_view::npos ? lines.size() : nl + 1);
                        }
                        return true;
                      })
      .bytes;
}

std::optional<PagedFile> PagedFile::open(const std::string& path) {
  struct stat st {};
  int fd = openForReading(path, FileKind::regular, &st);
  if (fd < 0) return std::nullopt;
  return PagedFile(fd, static_cast<uint64_t>(st.st_size));
}

PagedFile::PagedFile(PagedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

PagedFile& PagedFile::operator=(PagedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

PagedFile::~PagedFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool PagedFile::readAt(uint64_t offset, size_t length, std::string& out) const {
  out.resize(length);
  size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(fd_, out.data() + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

namespace {

/// An open file description lock of type on length bytes at offset of fd.
bool fileLock(int fd, int command, short type, uint64_t offset, uint64_t length, short* found = nullptr) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  int rc;
  do {
    rc = ::fcntl(fd, command, &lock);
  } while (rc < 0 && errno == EINTR);
  if (found != nullptr) *found = lock.l_type;
  return rc == 0;
}

}  // namespace

bool PagedFile::tryLockShared(uint64_t offset, uint64_t length) const {
  return fileLock(fd_, F_OFD_SETLK, F_RDLCK, offset, length);
}

void PagedFile::unlock(uint64_t offset, uint64_t length) const { fileLock(fd_, F_OFD_SETLK, F_UNLCK, offset, length); }

bool PagedFile::lockedByOthers(uint64_t offset, uint64_t length) const {
  short found = F_UNLCK;
  return fileLock(fd_, F_OFD_GETLK, F_WRLCK, offset, length, &found) && found != F_UNLCK;
}

FileType fileType(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileType::none;
  if (S_ISREG(st.st_mode)) return FileType::regular;
  if (S_ISDIR(st.st_mode)) return FileType::folder;
  if (S_ISFIFO(st.st_mode)) return FileType::fifo;
  if (S_ISCHR(st.st_mode)) return FileType::characterDevice;
  if (S_ISBLK(st.st_mode)) return FileType::blockDevice;
  if (S_ISSOCK(st.st_mode)) return FileType::socket;
  return FileType::other;
}

std::optional<FileVersion> fileVersion(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileVersion{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<uint64_t>(st.st_size)};
}

}  // namespace sys
