// Reading files: whole, by pieces of lines, or at offsets. Every file is opened so that a FIFO or a device in
// its place never stalls the run.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "sys/error.h"

namespace sys {

/// What openForReading accepts at a path.
enum class FileKind {
  any,        ///< whatever opens, a directory too (its reads then fail)
  notFolder,  ///< anything but a directory: a FIFO or a device reads as what it holds now
  regular,    ///< regular files only
  folder,     ///< directories only
};

/// Opens path read-only, non-blocking (a FIFO without a writer opens at once), with O_NOCTTY and O_CLOEXEC,
/// retrying after EINTR. The descriptor, or -1 with errno set when path cannot be opened or is not of kind;
/// st, when given, receives its fstat for notFolder and regular.
int openForReading(const std::string& path, FileKind kind, struct stat* st = nullptr);

/// Files larger than this are not read at all: an endless device or a huge file would only exhaust memory.
inline constexpr size_t kFileLimit = size_t{64} << 20;

/// How long readFile waits on a pipe (or a terminal) that sends nothing new before it goes on without the rest.
inline constexpr std::chrono::milliseconds kPipePatience{1000};

/// Reads of a descriptor opened without blocking that wait on a pipe (or a terminal) with nothing yet, up to
/// kPipePatience after the last bytes came; past that it counts as ended. A regular file never has nothing yet,
/// so its reads cost no clock or poll.
class PatientReader {
 public:
  explicit PatientReader(int fd) : fd_(fd) {}
  /// Up to n bytes into out: how many, 0 at the end or once silent for kPipePatience, or -1 with errno set.
  ssize_t read(void* out, size_t n);
  /// Whether the reading ended because the pipe fell silent.
  bool stalled() const { return stalled_; }

 private:
  int fd_;
  std::optional<std::chrono::steady_clock::time_point> idleSince_;  ///< since when the reads find nothing
  bool stalled_ = false;
};

/// Result of reading a whole file: the bytes, or why there are none (the call, "open" or "read", and its kind).
struct ReadResult {
  std::string data;
  Error failure;
  bool stalled = false;  ///< a pipe sent nothing for kPipePatience: data holds what came before
  bool ok() const { return !failure; }
};

/// Reads the whole file at path by streaming it; a file of more than limit bytes fails as a read with EFBIG,
/// and memory running out as a read with ENOMEM. A FIFO without a writer reads as empty at once, and a pipe
/// with a writer is read to its end, unless it sends nothing for kPipePatience: then what came is the content.
ReadResult readFile(const std::string& path, size_t limit = kFileLimit);
/// readFile, with any failure turned into empty text.
std::string readFileOrEmpty(const std::string& path);

/// Up to limit bytes of a kernel or system file (/proc, /sys); nothing when it cannot be opened or read, or is
/// a directory. Reads never wait: a FIFO or a device in its place gives what it holds now.
std::optional<std::string> readKernelFile(const std::string& path, size_t limit = size_t{64} * 1024);
/// Up to limit bytes of a file that gives all it holds to one read (a process's comm), in three calls: the open,
/// one read and the close. Nothing when it cannot be opened or read; empty for a FIFO or a device with nothing
/// to give now.
std::optional<std::string> readInOneCall(const std::string& path, size_t limit);
/// readKernelFile of a path of kind, saying why it failed: it cannot be opened or is not of kind, or a read fails
/// (a directory opened as FileKind::any).
ReadResult readKernelFileOf(const std::string& path, FileKind kind, size_t limit = size_t{64} * 1024);

/// How forEachLines reads a file.
struct LineReading {
  size_t chunk = 0;                                   ///< bytes read at a time, and the longest piece passed on
  size_t limit = std::numeric_limits<size_t>::max();  ///< bytes read at most
  FileKind kind = FileKind::regular;
  bool wholeOrNothing = false;  ///< a file of more than limit bytes gives nothing: refused at once when its size
                                ///< says so, else once a byte past the limit is read
};

/// Calls onLines with the file at path in pieces of whole lines, reading it how.chunk bytes at a time, until
/// onLines returns false, the file ends or how.limit bytes are read; stopping early leaves the rest unread.
/// Each piece ends in a line feed, but the last one when the file (or the limit) ends inside a line. A line
/// longer than a chunk is passed as its first chunk bytes, the rest of it skipped. Returns the number of bytes
/// read; nothing when the file cannot be opened, is not of how.kind, or a read fails, and with
/// how.wholeOrNothing when it is larger than how.limit (what onLines was given then counts for nothing), with
/// why in failure (a file too large as a read with EFBIG).
struct LinesRead {
  std::optional<size_t> bytes;
  Error failure;
};
LinesRead forEachLines(const std::string& path, const LineReading& how,
                       const std::function<bool(std::string_view lines)>& onLines);

/// Lines longer than this are cut to it; the rest of such a line is skipped.
inline constexpr size_t kMaxLineLength = 4096;

/// forEachLines a line at a time for kernel and system files: fn(line), without its line feed, until fn returns
/// false. Read chunk bytes at a time (so lines are cut to that); anything but a directory is read, a FIFO as what
/// it holds now.
std::optional<size_t> forEachFileLine(const std::string& path, const std::function<bool(std::string_view)>& fn,
                                      size_t limit = size_t{16} * 1024 * 1024, size_t chunk = kMaxLineLength);

/// The type of a file.
enum class FileType { none, regular, folder, fifo, characterDevice, blockDevice, socket, other };
/// The type of the file at path, after symbolic links; none when there is none.
FileType fileType(const std::string& path);

/// Which file is at a path and how large it is, to tell whether it changed between two looks.
struct FileVersion {
  uint64_t device = 0, inode = 0, size = 0;
  bool operator==(const FileVersion&) const = default;
};
/// The version of the file at path now; nothing when there is none.
std::optional<FileVersion> fileVersion(const std::string& path);

/// A regular file open for reading at offsets, closed with the object.
class PagedFile {
 public:
  /// Nothing when path cannot be opened or is not a regular file.
  static std::optional<PagedFile> open(const std::string& path);
  PagedFile(PagedFile&& other) noexcept;
  PagedFile& operator=(PagedFile&& other) noexcept;
  PagedFile(const PagedFile&) = delete;
  PagedFile& operator=(const PagedFile&) = delete;
  ~PagedFile();

  /// The size when opened, in bytes.
  uint64_t size() const { return size_; }
  /// Exactly length bytes from offset into out; false on an error or a short read.
  bool readAt(uint64_t offset, size_t length, std::string& out) const;

  /// Takes a shared lock on length bytes at offset, without waiting; false when another process holds a
  /// conflicting one. Locks belong to this open file, end with it, and conflict with other processes' fcntl
  /// locks, as the database programs that coordinate through them expect.
  bool tryLockShared(uint64_t offset, uint64_t length) const;
  void unlock(uint64_t offset, uint64_t length) const;
  /// Whether another process holds a lock on any of length bytes at offset.
  bool lockedByOthers(uint64_t offset, uint64_t length) const;

 private:
  PagedFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace sys
