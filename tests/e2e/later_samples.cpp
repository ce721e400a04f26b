// The test build's second readings (fluffyscan_short_limits), linked in place of src/sys/samples.cpp: the second
// reading of a counter file is its fixture beside it, PATH.later (/proc/stat.later), as far after the first as
// the installed program takes it.
#include "sys/samples.h"

namespace sys {

const std::chrono::milliseconds kSampleInterval{100};
const char* const kLaterSampleSuffix = ".later";

}  // namespace sys
