// The info keywords: which system fact each one prints.
#pragma once

#include <string_view>

namespace app {

/// Runs the probe that keyword names and prints its value with format; reports an unknown keyword.
void printInfo(std::string_view format, std::string_view keyword);

}  // namespace app
