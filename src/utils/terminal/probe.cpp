#include "utils/terminal/probe.h"

#include "sys/config.h"
#include "sys/io.h"
#include "sys/spawn.h"
#include "sys/text.h"
#include "sys/tty.h"
#include "utils/terminal/passthrough.h"

namespace utils::terminal {

namespace {

bool attributesSeen(std::string_view bytes) { return parseAnswers(bytes).attributesSeen; }

// One exchange of set's queries, up to DA1's answer or the limit; what a terminal printed of the kitty query is
// erased before the display begins.
Answers ask(int fd, QuerySet set) {
  Answers answers = parseAnswers(sys::exchangeWithTerminal(fd, queries(set), kAnswerLimit, attributesSeen));
  const std::string erase = eraseQueryText(answers.positions);
  if (!erase.empty()) sys::writeAll(fd, erase);
  return answers;
}

}  // namespace

std::optional<bool> passthroughAllowed(std::string_view optionValue) {
  const std::string_view value = sys::trimSpace(optionValue);
  if (value == "on" || value == "all") return true;
  if (value == "off") return false;
  return std::nullopt;
}

Report probeTerminal(int fd) {
  Report report;
  // With TMUX set the kitty query waits until the terminal is known not to be tmux, which would show it as the
  // pane's title.
  const bool tmuxSet = !sys::envOrEmpty("TMUX").empty();
  report.answers = ask(fd, tmuxSet ? QuerySet::withoutKitty : QuerySet::kittyWithPositions);
  report.timedOut = !report.answers.attributesSeen;
  if (report.timedOut) return report;
  const bool tmux = report.answers.version.starts_with("tmux ") || (report.answers.version.empty() && tmuxSet);
  if (!tmux) {
    // A terminal started from inside tmux keeps TMUX but answers for itself: now it is asked everything.
    if (tmuxSet) {
      report.answers = ask(fd, QuerySet::kittyWithPositions);
      report.timedOut = !report.answers.attributesSeen;
    }
    return report;
  }
  // tmux answers DA1 and XTVERSION itself and drops the rest; the terminal outside answers through
  // passthrough when that is on, and not at all when it is off, which tmux tells without a wait.
  report.tmux = true;
  if (passthroughAllowed(sys::captureOutput({"tmux", "show-options", "-pqvA", "allow-passthrough"})) == false) {
    report.answers = Answers{};
    return report;
  }
  report.answers = parseAnswers(
      sys::exchangeWithTerminal(fd, tmuxPassthrough(queries(QuerySet::kitty)), kAnswerLimit, attributesSeen));
  report.timedOut = !report.answers.attributesSeen;
  return report;
}

}  // namespace utils::terminal
