// The layout file: one print or info statement per line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sys/io.h"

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

/// The value of HOME, empty when unset.
std::string getHome();
/// Path of the layout file.
std::string getConfigFile();
/// path without its last element.
std::string parentDir(const std::string& path);
/// The diagnostic line for a default file that could not be created.
std::string defaultFileFailure(const std::string& path, const sys::IoError& failure);

/// Loads or creates the layout file and executes its statements in order.
void handleConfig();
/// Executes one statement.
void handlePrint(std::string_view action, std::string_view format, std::string_view rest);

}  // namespace app
