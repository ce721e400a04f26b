// Running outside programs and capturing what they print.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sys/time_limits.h"

namespace sys {

/// The most of a program's output that is read; the program is killed once it has printed that much.
inline constexpr size_t kOutputLimit = size_t{64} << 20;

/// Runs argv[0] found through PATH, without a shell, with standard input and standard error on the
/// null device, in a process group of its own; returns what it wrote to standard output (empty when it
/// could not be started). At kProgramTimeLimit, or at kOutputLimit bytes, reading stops, the group is
/// killed and the child reaped; what was read so far is the output. The first program started makes the run the
/// subreaper of what its programs leave behind (see DescendantsEndWithRun).
std::string captureOutput(const std::vector<const char*>& argv);

/// The most programs captureOutputs runs at once.
inline constexpr size_t kMaxTogether = 4;

/// captureOutput for several programs at once: all started first, in the order given, then read together on this
/// thread (poll), under one time limit; their outputs in the same order. Programs past kMaxTogether are not
/// run (empty output).
std::vector<std::string> captureOutputs(const std::vector<std::vector<const char*>>& argvs);

/// How captureCommand's reading ended.
enum class CommandEnd {
  exited,       ///< the program ended (or could not be started)
  timeLimit,    ///< the deadline came first
  outputLimit,  ///< it wrote as much as was taken
};

/// What captureCommand took of a program's output, and why reading ended there.
struct CommandCapture {
  std::string output;
  CommandEnd end = CommandEnd::exited;
  bool started = false;
};

/// Runs argv found through PATH, without a shell, with standard input on the null device and standard error the
/// run's own, in a process group of its own; takes its standard output until the program ends, until deadline or
/// until limit bytes, whichever comes first. Then the program's process group is killed (what the program left
/// running in it too) and the program reaped.
CommandCapture captureCommand(const std::vector<const char*>& argv, std::chrono::steady_clock::time_point deadline,
                              size_t limit);

/// At its end, ends whatever the run's outside programs left running (a daemon in a session of its own, out of
/// reach of their group's kill): the run is their subreaper, so such processes become its children, and these
/// are killed and reaped, waiting at most a second. A run that ends by a signal it catches does the same. Without
/// /proc they cannot be found and are left.
class DescendantsEndWithRun {
 public:
  DescendantsEndWithRun() = default;
  DescendantsEndWithRun(const DescendantsEndWithRun&) = delete;
  DescendantsEndWithRun& operator=(const DescendantsEndWithRun&) = delete;
  ~DescendantsEndWithRun();
};

/// captureOutput without its line feeds: the one-line answer of a program such as whoami.
std::string captureLine(const std::vector<const char*>& argv);

/// text with every line feed removed.
std::string withoutLineFeeds(std::string_view text);

}  // namespace sys
