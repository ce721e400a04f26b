// Listing folders of kernel and system trees (/proc, /sys) and package databases without trusting their size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sys {

/// One entry of a folder.
struct DirEntry {
  std::string name;
  bool isDir = false;  ///< a folder, or a symbolic link to one
};

/// The entries of the folder at path, without "." and "..", sorted bytewise by name; of a larger folder the
/// first limit by name, whatever order the folder gives them in (all of it is read, holding at most twice
/// limit names). Empty when it cannot be opened or is not a folder (opened non-blocking, so a FIFO in its
/// place fails at once).
std::vector<DirEntry> listFolder(const std::string& path, size_t limit);

}  // namespace sys
