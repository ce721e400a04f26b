#include "sys/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <optional>

#include "sys/io.h"
#include "sys/signals.h"

namespace sys {

namespace {

// The settings a QuietTerminal replaced and the terminal they belong to, for the signal handler too.
termios savedSettings{};
volatile sig_atomic_t settingsFd = -1;

void putSettingsBack(int /*sig*/) {
  if (settingsFd >= 0) ::tcsetattr(settingsFd, TCSANOW, &savedSettings);
}

// The device of the terminal on fd. TIOCGDEV looks through /dev/tty, whose own device number names no
// terminal, to the one behind it.
std::optional<uint64_t> terminalDevice(int fd) {
  if (::isatty(fd) == 0) return std::nullopt;
  unsigned int dev = 0;
  if (::ioctl(fd, TIOCGDEV, &dev) == 0) return dev;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return st.st_rdev;
}

}  // namespace

TerminalAccess TerminalLink::open() {
  if (!access_) access_ = find();
  return *access_;
}

TerminalAccess TerminalLink::find() {
  const std::optional<uint64_t> out = terminalDevice(STDOUT_FILENO);
  if (!out) return TerminalAccess::none;
  int fd = STDIN_FILENO;
  if (terminalDevice(fd) != out) {
    // Standard input is elsewhere (</dev/null, a script's pipe): the controlling terminal, when it is the one
    // the display goes to. Without one (setsid, cron) nothing can be asked.
    fd = ownedFd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || terminalDevice(fd) != out) return TerminalAccess::unreachable;
  }
  // A background job that read the terminal would be stopped.
  if (::tcgetpgrp(fd) != ::getpgrp()) return TerminalAccess::unreachable;
  fd_ = fd;
  return TerminalAccess::askable;
}

TerminalLink::~TerminalLink() {
  if (ownedFd_ >= 0) ::close(ownedFd_);
}

namespace {

// Standard output's window size; nothing where it does not tell its cells.
std::optional<winsize> outputWindowSize() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  return ws;
}

}  // namespace

CellPixels cellPixelsFromWindowSize() {
  const std::optional<winsize> ws = outputWindowSize();
  if (!ws) return {};
  return {static_cast<unsigned>(ws->ws_xpixel / ws->ws_col), static_cast<unsigned>(ws->ws_ypixel / ws->ws_row)};
}

WindowCells windowCells() {
  const std::optional<winsize> ws = outputWindowSize();
  if (!ws) return {};
  return {ws->ws_col, ws->ws_row};
}

bool QuietTerminal::begin(int fd) {
  termios settings{};
  if (active_ || settingsFd >= 0 || fd < 0 || ::tcgetattr(fd, &settings) != 0) return false;
  savedSettings = settings;
  atEndingSignal(putSettingsBack);
  // Byte by byte, no echo, nothing translated on the way in; polls, so reads never wait.
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  settingsFd = fd;
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
    settingsFd = -1;
    return false;
  }
  active_ = true;
  return true;
}

void QuietTerminal::restore(bool discardInput) {
  if (!active_) return;
  active_ = false;
  while (::tcsetattr(settingsFd, discardInput ? TCSAFLUSH : TCSANOW, &savedSettings) != 0 && errno == EINTR) {
  }
  settingsFd = -1;
}

std::string exchangeWithTerminal(int fd, std::string_view queries, std::chrono::milliseconds limit,
                                 const std::function<bool(std::string_view)>& complete) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  std::string answers;
  writeAll(fd, queries);
  char buf[1024];
  // A terminal that floods the input gets its first 64 KiB read; the probe needs a few dozen bytes.
  while (answers.size() < 65536 && !complete(answers)) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd pfd{fd, POLLIN, 0};
    int ready = ::poll(&pfd, 1, static_cast<int>(std::min<decltype(left)>(left, 60'000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (pfd.revents & POLLIN) == 0) break;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    answers.append(buf, static_cast<size_t>(n));
  }
  return answers;
}

}  // namespace sys
