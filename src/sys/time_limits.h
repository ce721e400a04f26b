// The run's time limits, defined in time_limits.cpp, a library of its own: the test build links
// tests/e2e/short_time_limits.cpp in its place, so that a test of what meets a limit does not wait out the
// installed program's. Nothing else changes them: the program has no option or variable for them.
#pragma once

#include <chrono>

namespace sys {

/// How long an outside program may run, wall clock, before it and its process group are killed: 10 seconds.
extern const std::chrono::milliseconds kProgramTimeLimit;
/// How long the layout's commands (run and runln) may take together in one run, wall clock: 10 seconds.
extern const std::chrono::milliseconds kCommandsTimeLimit;

}  // namespace sys
