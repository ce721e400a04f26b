// What tells that a terminal draws iTerm2's inline images: its XTVERSION name or its environment.
#pragma once

#include <string_view>

namespace utils::picture {

/// The environment variables by which terminals that draw iTerm2's inline images make themselves known.
struct Environment {
  std::string_view termProgram;     ///< TERM_PROGRAM: "iTerm.app", "WezTerm", "vscode", "mintty"
  std::string_view lcTerminal;      ///< LC_TERMINAL: "iTerm2" (passed on by ssh)
  std::string_view mlterm;          ///< MLTERM: mlterm's version
  std::string_view konsoleVersion;  ///< KONSOLE_VERSION
};

/// True when XTVERSION's text or the environment names a terminal that draws iTerm2's inline images. The
/// environment counts only with trustEnvironment: inside tmux it tells of the terminal tmux was started in.
bool drawsInlineImages(std::string_view version, const Environment& env, bool trustEnvironment);

}  // namespace utils::picture
