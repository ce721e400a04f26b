#include "utils/terminal/probe.h"

#include "sys/config.h"
#include "sys/io.h"
#include "sys/spawn.h"
#include "sys/text.h"
#include "sys/tty.h"

namespace utils::terminal {

namespace {

bool attributesSeen(std::string_view bytes) { return parseAnswers(bytes).attributesSeen; }

}  // namespace

std::optional<bool> passthroughAllowed(std::string_view optionValue) {
  const std::string_view value = sys::trimSpace(optionValue);
  if (value == "on" || value == "all") return true;
  if (value == "off") return false;
  return std::nullopt;
}

Report probeTerminal(int fd) {
  Report report;
  report.answers = parseAnswers(sys::exchangeWithTerminal(fd, queries(true), kAnswerLimit, attributesSeen));
  // A terminal that knows no APC prints the kitty query; what it printed goes before the display begins.
  const std::string erase = eraseQueryText(report.answers.positions);
  if (!erase.empty()) sys::writeAll(fd, erase);
  report.timedOut = !report.answers.attributesSeen;
  if (report.timedOut) return report;
  const bool tmux = report.answers.version.starts_with("tmux ") ||
                    (report.answers.version.empty() && !sys::envOrEmpty("TMUX").empty());
  if (!tmux) return report;
  // tmux answers DA1 and XTVERSION itself and drops the rest; the terminal outside answers through
  // passthrough when that is on, and not at all when it is off, which tmux tells without a wait.
  report.tmux = true;
  if (passthroughAllowed(sys::captureOutput({"tmux", "show-options", "-pqvA", "allow-passthrough"})) == false) {
    report.answers = Answers{};
    return report;
  }
  report.answers =
      parseAnswers(sys::exchangeWithTerminal(fd, tmuxPassthrough(queries(false)), kAnswerLimit, attributesSeen));
  report.timedOut = !report.answers.attributesSeen;
  return report;
}

}  // namespace utils::terminal
