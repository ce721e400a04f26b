/*
 * Splits a file into lines while reading it in fixed chunks, and hands them to a callback that can
 * stop the reading. Lines are collected in partial, which carries an unfinished one over to the
 * next chunk.
 */
#include "sys/lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sys {

std::optional<size_t> forEachFileLine(const std::string& path, const std::function<bool(std::string_view)>& fn,
                                      size_t limit) {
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
  size_t total = 0;
  std::string partial;  // the start of a line that goes on in the next chunk
  bool more = true;
  char buf[4096];
  while (more && total < limit) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end, an error, or a FIFO with nothing to give now
    total += static_cast<size_t>(n);
    std::string_view chunk(buf, static_cast<size_t>(n));
    while (more) {
      size_t nl = chunk.find('\n');
      std::string_view piece = chunk.substr(0, nl);
      // Bytes past kMaxLineLength are dropped, but the search for the line feed goes on, so the
      // rest of a long line never shows up as a line of its own.
      if (partial.size() < kMaxLineLength) partial.append(piece.substr(0, kMaxLineLength - partial.size()));
      if (nl == std::string_view::npos) break;
      more = fn(partial);
      partial.clear();
      chunk.remove_prefix(nl + 1);
    }
  }
  // Text after the last line feed still counts as a line: "a\nb" passes "b" here, "a\n" nothing
  // more.
  if (more && !partial.empty()) fn(partial);
  ::close(fd);
  return total;
}

}  // namespace sys
