#include "utils/terminal/probe.h"

#include "sys/config.h"
#include "sys/tty.h"

namespace utils::terminal {

namespace {

bool attributesSeen(std::string_view bytes) { return parseAnswers(bytes).attributesSeen; }

}  // namespace

Report probeTerminal() {
  Report report;
  report.answers = parseAnswers(sys::exchangeWithTerminal(queries(), kAnswerLimit, attributesSeen));
  report.timedOut = !report.answers.attributesSeen;
  if (report.timedOut) return report;
  const bool tmux = report.answers.version.starts_with("tmux ") ||
                    (report.answers.version.empty() && !sys::envOrEmpty("TMUX").empty());
  if (!tmux) return report;
  // tmux answers DA1 and XTVERSION itself and drops the rest; the terminal outside answers through
  // passthrough when that is on, and not at all when it is off.
  report.tmux = true;
  report.answers = parseAnswers(sys::exchangeWithTerminal(tmuxPassthrough(queries()), kAnswerLimit, attributesSeen));
  report.timedOut = !report.answers.attributesSeen;
  return report;
}

}  // namespace utils::terminal
