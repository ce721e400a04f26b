// The colour table file: colour names and their RGB components.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "utils/args/args.h"

namespace utils::printing {

/// The select-graphic-rendition sequence for a direct-colour foreground.
std::string rgb(int64_t r, int64_t g, int64_t b);

/// One colour table line as a name and its escape text; nothing for a line of fewer than four fields.
struct ColorEntry {
  std::string_view name;
  std::string escape;
};
std::optional<ColorEntry> parseColorLine(std::string_view line);

/// Fills table from the text of a colour table file; later lines replace earlier ones.
void parseColorTable(std::string_view text, args::ColorTable& table);

extern const std::string_view kDefaultColors;  ///< content of a newly created colour table file

/// Path of the colour table file.
std::string getColorFile();

}  // namespace utils::printing
