// --check on the layout's commands: whether the word each one runs first is there to be run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/check.h"

namespace app {

/// The word a shell command line runs first, after the blanks before it and any NAME=value assignments; empty
/// when there is none, or when it cannot be told without the shell (a quote, an expansion, a pattern, a
/// redirection, a subshell, a function's definition).
std::string_view firstCommandWord(std::string_view command);

/// Whether word is a keyword or a built-in command of the shell.
bool isShellWord(std::string_view word);

/// Whether the layout holds a run or runln statement.
bool runsCommands(std::string_view layout);

/// For each run and runln line of a layout whose command's first word is neither found on path (a PATH value)
/// nor a keyword or built-in of the shell, a note naming the word and the command probably meant. A note is not
/// a mistake: a command may be meant to be missing on some machines.
std::vector<Problem> commandNotes(std::string_view layout, std::string_view path, std::string_view home);

}  // namespace app
