// The test build's time limits (fluffyscan_short_limits), linked in place of src/sys/time_limits.cpp: a test of a
// stuck program waits FLUFFYSCAN_SHORT_PROGRAM_LIMIT_MS, and the layout's commands have
// FLUFFYSCAN_SHORT_COMMANDS_LIMIT_MS together, not the installed program's 10 seconds. Every limit of
// time_limits.cpp is defined here, so that nothing of it is linked.
#include "sys/time_limits.h"

namespace sys {

const std::chrono::milliseconds kProgramTimeLimit{FLUFFYSCAN_SHORT_PROGRAM_LIMIT_MS};
const std::chrono::milliseconds kCommandsTimeLimit{FLUFFYSCAN_SHORT_COMMANDS_LIMIT_MS};

}  // namespace sys
