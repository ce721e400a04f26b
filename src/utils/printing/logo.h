// Choosing and measuring the logo column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace utils::printing {

/// The logo split into rows at every "\n".
std::vector<std::string> splitLogo(std::string_view logo);

/// Width of the logo cell: two more than the widest row, in code points.
int64_t measureLogo(const std::vector<std::string>& rows);

/// The blank area picture mode reserves for the inline picture.
std::string pictureArea();

struct RunState;

/// Reads the distribution id, chooses the logo and measures the logo cell.
void CutePrintInit(RunState& state);

}  // namespace utils::printing
