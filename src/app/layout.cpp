/*
 * Loads the layout file and executes it line by line, or creates it from the default text and
 * stops there. handleConfig passes each line through parseStatement to handlePrint, which chooses
 * the printer by action and flushes after each statement. The statements share one Commands
 * object, so the verdict on running commands and their time limit hold for the layout as a whole.
 */
#include "app/layout.h"

#include <utility>

#include "app/commands.h"
#include "app/keywords.h"
#include "app/setup.h"
#include "sys/config.h"
#include "sys/text.h"
#include "utils/printing/printer.h"

namespace app {

// The blanks that end the labels matter: they pad each one, such as "uptime:" or "terminal:", to
// 12 characters.
const std::string_view kDefaultLayout =
    "println green fluffyscan \xF0\x9F\x94\xA5\n"
    "info magenta username\n"
    "print blue @\n"
    "infoln blue hostname\n"
    "print white uptime:     \n"
    "infoln red uptime\n"
    "print white shell:      \n"
    "infoln blue shell\n"
    "print white distro:     \n"
    "infoln blue distro\n"
    "print white terminal:   \n"
    "infoln blue terminal\n"
    "print white memory:     \n"
    "info blue memoryUsed\n"
    "print white /\n"
    "infoln blue memoryAll\n";

std::optional<Statement> parseStatement(std::string_view line) {
  size_t first = line.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // "print white a b" gives "print", "white" and "a b"; two blanks in a row after the action give
  // an empty format. The views point into line and must not outlive it.
  return Statement{line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
}

std::string getConfigFile() { return sys::configFile("conf"); }

void handleConfig(utils::printing::RunState& state) {
  std::string path = getConfigFile();
  // A layout file made just now runs nothing: this run shows only the logo column.
  const std::optional<std::string> text =
      loadOrCreate(path, kDefaultLayout,
                   "config was not found. a default config file has been generated in "
                   "'~/.config/fluffyscan/conf'\n");
  if (!text) return;
  Commands commands(std::move(path));
  size_t number = 0;
  sys::forEachSplit(*text, '\n', [&](std::string_view line) {
    // Lines that do not parse are counted too, so the number in a report matches the file.
    ++number;
    if (auto s = parseStatement(line)) handlePrint(state, s->action, s->format, s->rest, &commands, number);
  });
}

void handlePrint(utils::printing::RunState& state, std::string_view action, std::string_view format,
                 std::string_view rest) {
  // Without Commands, run and runln match no branch and only the flush happens.
  handlePrint(state, action, format, rest, nullptr, 0);
}

void handlePrint(utils::printing::RunState& state, std::string_view action, std::string_view format,
                 std::string_view rest, Commands* commands, size_t line) {
  using namespace utils::printing;
  if (action == "print") {
    CutePrint(state.display, rest, format);
  } else if (action == "println") {
    CutePrint(state.display, rest, format);
    CuteNewLine(state.display);
  } else if (action == "info" || action == "infoln") {
    // An unknown keyword returns normally, so infoln still ends its row; an EndRun thrown here
    // skips both the new line and the flush.
    printInfo(state, format, rest);
    if (action == "infoln") CuteNewLine(state.display);
  } else if ((action == "run" || action == "runln") && commands != nullptr) {
    // Commands::run ends the row of runln itself.
    commands->run(state, line, action, format, rest);
  }
  // What the statement made goes out now, in one write: nothing waits for a later statement.
  state.display.flush();
}

}  // namespace app
