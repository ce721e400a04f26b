// The uwu transform.
#pragma once

#include <string>
#include <string_view>

namespace utils::printing {

/// Rewrites every blank-separated word: u becomes UwU, r becomes w, and o becomes OwO where that makes "owo".
std::string uwuify(std::string_view message);

}  // namespace utils::printing
