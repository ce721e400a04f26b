// Listing folders of kernel and system trees (/proc, /sys) without trusting their size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sys {

/// The names in the folder at path, without "." and "..", sorted bytewise; at most limit of them, taken in
/// the order the folder gives them. Empty when it cannot be opened or is not a folder.
std::vector<std::string> listFolder(const std::string& path, size_t limit);

}  // namespace sys
