// The test build's time limits (fluffyscan_short_limits), linked in place of src/sys/time_limits.cpp: a test of a
// stuck program waits FLUFFYSCAN_SHORT_PROGRAM_LIMIT_MS, not the installed program's 10 seconds.
#include "sys/time_limits.h"

namespace sys {

const std::chrono::milliseconds kProgramTimeLimit{FLUFFYSCAN_SHORT_PROGRAM_LIMIT_MS};

}  // namespace sys
