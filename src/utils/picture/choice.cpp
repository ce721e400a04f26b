/*
 * Matches the terminal's reported name by prefix, since a version follows it, then falls back on
 * exact environment values if the caller trusts them.
 */
#include "utils/picture/choice.h"

#include <array>

namespace utils::picture {

bool drawsInlineImages(std::string_view version, const Environment& env, bool trustEnvironment) {
  // XTVERSION's text begins with the terminal's name: "WezTerm 20240203-...", "Konsole 22.12.3", "iTerm2 3.5".
  static constexpr std::array<std::string_view, 5> kNames = {"iTerm2", "WezTerm", "Konsole", "mlterm", "mintty"};
  for (std::string_view name : kNames)
    if (version.starts_with(name)) return true;
  if (!trustEnvironment) return false;
  static constexpr std::array<std::string_view, 4> kPrograms = {"iTerm.app", "WezTerm", "vscode", "mintty"};
  for (std::string_view program : kPrograms)
    if (env.termProgram == program) return true;
  // The last two variables hold versions, so being non-empty is enough.
  return env.lcTerminal == "iTerm2" || !env.mlterm.empty() || !env.konsoleVersion.empty();
}

}  // namespace utils::picture
