// Where the desktop's settings files are, and reading one whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

/// A settings file or database whole: nothing when it is absent, not a regular file, or past limit bytes. The
/// programs that own such files read them whole, and a file cut short could name a value that is not its last.
std::optional<std::string> readWholeFile(const std::string& path, size_t limit);
/// The folders of a colon-separated list such as $XDG_CONFIG_DIRS, empty ones left out; fallback's when value
/// is empty.
std::vector<std::string> pathList(std::string_view value, std::string_view fallback);
/// $XDG_CONFIG_HOME, else ~/.config; empty when neither can be told.
std::string configHome();

}  // namespace facts
