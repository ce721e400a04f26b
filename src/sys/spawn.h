// Running outside programs and capturing what they print.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

/// How long an outside program may run, wall clock, before it and its process group are killed.
inline constexpr std::chrono::seconds kProgramTimeLimit{10};
/// The most of a program's output that is read; the program is killed once it has printed that much.
inline constexpr size_t kOutputLimit = size_t{64} << 20;

/// Runs argv[0] found through PATH, without a shell, with standard input and standard error on the
/// null device, in a process group of its own; returns what it wrote to standard output (empty when it
/// could not be started). At kProgramTimeLimit, or at kOutputLimit bytes, reading stops, the group is
/// killed and the child reaped; what was read so far is the output.
std::string captureOutput(const std::vector<const char*>& argv);

/// captureOutput without its line feeds: the one-line answer of a program such as whoami.
std::string captureLine(const std::vector<const char*>& argv);

/// text with every line feed removed.
std::string withoutLineFeeds(std::string_view text);

}  // namespace sys
