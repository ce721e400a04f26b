/*
 * Sets both time limits; the include's extern declarations give these constants external linkage.
 */
#include "sys/time_limits.h"

namespace sys {

const std::chrono::milliseconds kProgramTimeLimit{10'000};
const std::chrono::milliseconds kCommandsTimeLimit{10'000};

}  // namespace sys
