#include "images/load.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sys/files.h"

namespace images {

namespace {

// The file's bytes as the decoder asks for them, no more than sys::kFileLimit in all.
class FileSource : public Source {
 public:
  explicit FileSource(int fd) : fd_(fd), reader_(fd) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

 protected:
  size_t fill(unsigned char* out, size_t n) override {
    if (total_ >= sys::kFileLimit) {
      // One byte past the limit tells a file of exactly the limit from a larger one.
      unsigned char probe;
      if (readOnce(&probe, 1) > 0) fail(std::string(kTooLarge));
      return 0;
    }
    const size_t got = readOnce(out, std::min(n, sys::kFileLimit - total_));
    total_ += got;
    return got;
  }

 private:
  size_t readOnce(unsigned char* out, size_t n) {
    for (;;) {
      const ssize_t got = reader_.read(out, n);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno == EINTR) continue;
      fail(std::string("cannot be read (") + std::strerror(errno) + ")");
      return 0;
    }
  }

  int fd_;
  sys::PatientReader reader_;  // a pipe's writer that falls silent is not waited for without end
  size_t total_ = 0;
};

std::string unopened(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "a directory, not a picture";
    default:
      return std::string("cannot be opened (") + std::strerror(error) + ")";
  }
}

}  // namespace

DecodeResult loadPicture(const std::string& path) {
  struct stat st {};
  const int fd = sys::openForReading(path, sys::FileKind::notFolder, &st);
  if (fd < 0) return {std::nullopt, unopened(errno)};
  FileSource source(fd);
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return {std::nullopt, "a device, not a picture"};
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > sys::kFileLimit)
    return {std::nullopt, std::string(kTooLarge)};
  // Opened without blocking so that a FIFO without a writer opens at once; a pipe is read to its end, or until
  // its writer falls silent for sys::kPipePatience.
  return decodePicture(source);
}

}  // namespace images
