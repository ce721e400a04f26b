// Choosing and measuring the logo column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "utils/args/args.h"

namespace utils::printing {

/// The logo split into rows at every "\n".
std::vector<std::string> splitLogo(std::string_view logo);

/// Width of the logo cell: two more than the widest row, in code points.
int64_t measureLogo(const std::vector<std::string>& rows);

/// The blank area picture mode reserves for the inline picture: a row of size's columns and one blank, and as
/// many line feeds as its rows.
std::string pictureArea(const args::PictureSize& size);

/// The logo column's text: the art of the forced id or of id, none with "--noascii", the picture area in picture
/// mode (pictureMode: there is a picture to draw), customLogo (the custom logo file's text) when one was named.
std::string chooseLogo(const args::Options& options, bool pictureMode, std::string_view id,
                       std::string_view customLogo);

}  // namespace utils::printing
