// Reading small kernel and system files (/proc, /sys) without ever blocking on them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace sys {

/// Up to limit bytes of the file at path; nothing when it cannot be opened or read, or is a directory.
/// Opened non-blocking, so a FIFO or a device in its place reads as empty instead of stalling the run.
std::optional<std::string> readKernelFile(const std::string& path, size_t limit = size_t{64} * 1024);

}  // namespace sys
