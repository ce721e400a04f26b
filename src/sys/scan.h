// Reading large files piece by piece (lines in chunks, pages with pread) and listing folders.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

/// Calls onLines with the file at path in pieces of whole lines (each piece ends in a line feed but the last,
/// when the file does not), reading it 256 KiB at a time. A line longer than that is passed as its first 256 KiB.
/// False when the file cannot be opened or read, or is not a regular file (so a FIFO never stalls the run).
bool forEachLines(const std::string& path, const std::function<void(std::string_view lines)>& onLines);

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

 private:
  PagedFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  uint64_t size_ = 0;
};

/// One entry of a folder.
struct DirEntry {
  std::string name;
  bool isDir = false;  ///< a folder, or a symbolic link to one
};

/// The entries of the folder at path, without "." and ".."; nothing when it cannot be opened.
std::optional<std::vector<DirEntry>> listDir(const std::string& path);

/// True when path names an entry of any kind, a dangling symbolic link included.
bool entryExists(const std::string& path);

}  // namespace sys
