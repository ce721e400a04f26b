// The layout file: one print or info statement per line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "utils/printing/state.h"

namespace app {

/// One layout line split into its action, its format specification and the rest of the line.
struct Statement {
  std::string_view action;
  std::string_view format;
  std::string_view rest;
};

/// Splits a layout line at its first two blanks; nothing for a line with fewer than two.
std::optional<Statement> parseStatement(std::string_view line);

extern const std::string_view kDefaultLayout;  ///< content of a newly created layout file

/// Path of the layout file.
std::string getConfigFile();

/// Loads or creates the layout file and executes its statements in order.
void handleConfig(utils::printing::RunState& state);
class Commands;

/// Executes one statement; run and runln, which run a command, only with the run's commands given.
void handlePrint(utils::printing::RunState& state, std::string_view action, std::string_view format,
                 std::string_view rest);
/// Executes statement number line, running a run or runln statement's command as commands allow.
void handlePrint(utils::printing::RunState& state, std::string_view action, std::string_view format,
                 std::string_view rest, Commands* commands, size_t line);

}  // namespace app
