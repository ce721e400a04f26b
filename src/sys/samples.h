// How a fact that compares two readings of a kernel counter file takes the second, defined in samples.cpp, an
// archive of its own: the test build links tests/e2e/later_samples.cpp in its place, so that a test can give the
// second reading a fixture of its own. Nothing else changes it: the program has no option or variable for it.
#pragma once

#include <chrono>

namespace sys {

/// How long after the first reading the second is taken: 100 ms.
extern const std::chrono::milliseconds kSampleInterval;
/// What the second reading's path has after the first's: nothing, the same file read again.
extern const char* const kLaterSampleSuffix;

}  // namespace sys
