/*
 * Reads regular files through raw descriptors, either streamed as blocks of whole lines or at
 * chosen offsets, and lists or probes folder entries. Both readers open through one helper, which
 * fills in the stat result that also gives a paged file its size. The views handed to the line
 * callback point into a buffer that the next read overwrites, so a callback must copy what it
 * keeps.
 */
#include "sys/scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace sys {

namespace {

constexpr size_t kChunk = size_t{256} * 1024;

// Non-blocking, so that opening a FIFO does not wait for a writer; a regular file reads the same either way.
int openRegular(const std::string& path, struct stat& st) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool forEachLines(const std::string& path, const std::function<void(std::string_view lines)>& onLines) {
  struct stat st {};
  int fd = openRegular(path, st);
  if (fd < 0) return false;
  std::string buf(kChunk, '\0');
  size_t held = 0;        // bytes of an unfinished line at the start of buf
  bool skipping = false;  // inside a line already passed on in part
  bool ok = true;
  for (;;) {
    // held stays below kChunk, because a full buffer without a line feed is passed on and emptied
    // below. The read size is therefore never 0, and a result of 0 means end of file.
    ssize_t n = ::read(fd, buf.data() + held, kChunk - held);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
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
    // npos + 1 wraps to 0. With "ab\ncd", end is 3: "ab\n" is passed on and "cd" moves to the
    // front for the next read.
    size_t end = data.rfind('\n') + 1;  // 0 when there is no line feed
    if (end != 0) onLines(data.substr(0, end));
    std::string_view rest = data.substr(end);
    if (rest.size() == kChunk) {
      onLines(rest);
      skipping = true;
      rest = {};
    }
    std::memmove(buf.data(), rest.data(), rest.size());
    held = rest.size();
  }
  // After a read error the unfinished line is dropped, though earlier pieces have already reached
  // the callback.
  if (ok && held != 0) onLines(std::string_view(buf.data(), held));
  ::close(fd);
  return ok;
}

std::optional<PagedFile> PagedFile::open(const std::string& path) {
  struct stat st {};
  int fd = openRegular(path, st);
  if (fd < 0) return std::nullopt;
  return PagedFile(fd, static_cast<uint64_t>(st.st_size));
}

// The source is left with -1, so its destructor closes nothing.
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
    // 0 means the file ended early; out keeps its full length, with only the first got bytes read.
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::vector<DirEntry>> listDir(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<DirEntry> entries;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isDir = e->d_type == DT_DIR;
    // Flags of 0 follow the link, so a dangling one counts as no folder.
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      isDir = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({std::string(name), isDir});
  }
  ::closedir(dir);
  return entries;
}

bool entryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace sys
