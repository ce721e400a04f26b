// Reading a kernel or system file line by line, so a caller can stop as soon as it has what it needs.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

/// Lines longer than this are cut to it; the rest of such a line is skipped.
inline constexpr size_t kMaxLineLength = 4096;

/// Calls fn(line) for each line of the file at path, without its line feed, until fn returns false, the file
/// ends or limit bytes are read. The file is read one chunk at a time, so stopping early leaves the rest
/// unread. Opened non-blocking like readKernelFile. Returns the number of bytes read; nothing when the file
/// cannot be opened or is a directory.
std::optional<size_t> forEachFileLine(const std::string& path, const std::function<bool(std::string_view)>& fn,
                                      size_t limit = size_t{16} * 1024 * 1024);

}  // namespace sys
