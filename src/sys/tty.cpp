#include "sys/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "sys/io.h"
#include "sys/signals.h"

namespace sys {

namespace {

// The settings a QuietTerminal replaced, for the signal handler too.
termios savedSettings{};
volatile sig_atomic_t settingsChanged = 0;

void putSettingsBack(int /*sig*/) {
  if (settingsChanged != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
}

}  // namespace

bool stdioIsForegroundTerminal() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) return false;
  struct stat in {
  }, out{};
  if (::fstat(STDIN_FILENO, &in) != 0 || ::fstat(STDOUT_FILENO, &out) != 0) return false;
  if (in.st_rdev != out.st_rdev) return false;
  return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

CellPixels cellPixelsFromWindowSize() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {static_cast<unsigned>(ws.ws_xpixel / ws.ws_col), static_cast<unsigned>(ws.ws_ypixel / ws.ws_row)};
}

bool QuietTerminal::begin() {
  termios settings{};
  if (active_ || settingsChanged != 0 || ::tcgetattr(STDIN_FILENO, &settings) != 0) return false;
  savedSettings = settings;
  atEndingSignal(putSettingsBack);
  // Byte by byte, no echo, nothing translated on the way in; polls, so reads never wait.
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  settingsChanged = 1;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0) {
    settingsChanged = 0;
    return false;
  }
  active_ = true;
  return true;
}

void QuietTerminal::restore(bool discardInput) {
  if (!active_) return;
  active_ = false;
  while (::tcsetattr(STDIN_FILENO, discardInput ? TCSAFLUSH : TCSANOW, &savedSettings) != 0 && errno == EINTR) {
  }
  settingsChanged = 0;
}

std::string exchangeWithTerminal(std::string_view queries, std::chrono::milliseconds limit,
                                 const std::function<bool(std::string_view)>& complete) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  std::string answers;
  writeAll(STDOUT_FILENO, queries);
  char buf[1024];
  // A terminal that floods the input gets its first 64 KiB read; the probe needs a few dozen bytes.
  while (answers.size() < 65536 && !complete(answers)) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&pfd, 1, static_cast<int>(std::min<decltype(left)>(left, 60'000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (pfd.revents & POLLIN) == 0) break;
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    answers.append(buf, static_cast<size_t>(n));
  }
  return answers;
}

}  // namespace sys
