// Running outside programs and capturing what they print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {

/// Runs argv[0] found through PATH, without a shell, with standard input and standard error on the
/// null device; waits for it and returns everything it wrote to standard output (empty when it
/// could not be started).
std::string captureOutput(const std::vector<const char*>& argv);

/// captureOutput without its line feeds: the one-line answer of a program such as whoami.
std::string captureLine(const std::vector<const char*>& argv);

/// text with every line feed removed.
std::string withoutLineFeeds(std::string_view text);

}  // namespace sys
