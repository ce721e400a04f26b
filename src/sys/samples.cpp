#include "sys/samples.h"

namespace sys {

const std::chrono::milliseconds kSampleInterval{100};
const char* const kLaterSampleSuffix = "";

}  // namespace sys
