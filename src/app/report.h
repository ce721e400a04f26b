// The JSON report: every info keyword's fact as a typed value, for scripts and inventories.
#pragma once

#include <string>

#include "facts/context.h"

namespace app {

/// One JSON object on one line, then "\n": each keyword's fact under its name, null where it cannot be
/// determined, every source read once over context. Reads no configuration; diagnostics go to standard error,
/// and nothing ends the run early.
std::string jsonReport(facts::Context& context);

}  // namespace app
