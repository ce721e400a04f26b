#include "sys/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

#include "sys/signals.h"

extern char** environ;

namespace sys {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from now until deadline, rounded up, for poll(2); 0 once it has passed.
int millisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60'000));
}

// Waits for pid to end, at most until deadline; true once it is reaped (or there is nothing to reap).
bool reapBy(pid_t pid, Clock::time_point deadline) {
  // A descriptor that becomes readable when pid ends; without one (older kernels), short sleeps.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool reaped = false;
  for (;;) {
    int status;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r < 0 && errno == EINTR) continue;
    if (r != 0) {
      reaped = true;
      break;
    }
    const int left = millisecondsUntil(deadline);
    if (left == 0) break;
    if (pidfd >= 0) {
      pollfd pfd{pidfd, POLLIN, 0};
      ::poll(&pfd, 1, left);
    } else {
      timespec nap{0, std::min(left, 10) * 1'000'000L};
      ::nanosleep(&nap, nullptr);
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return reaped;
}

// The process group of the program running now, so that a signal that ends this run ends it too: it has a
// group of its own, out of reach of the terminal's Ctrl-C.
volatile sig_atomic_t runningGroup = 0;

void passOnToRunningGroup(int sig) {
  if (runningGroup > 0) ::kill(-runningGroup, sig);
}

}  // namespace

std::string captureOutput(const std::vector<const char*>& argv) {
  std::string output;
  if (argv.empty()) return output;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return output;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);

  // The program ignores SIGPIPE for itself; its children start with the usual disposition. Each child leads
  // a process group of its own, so that it and whatever it started can be stopped together.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  atEndingSignal(passOnToRunningGroup);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  if (rc == 0) runningGroup = pid;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return output;
  }

  // Reading ends at the end of the output, at the time limit (a program that never ends, or a background
  // child of it that keeps the pipe open), or at the size limit.
  const Clock::time_point deadline = Clock::now() + kProgramTimeLimit;
  bool ended = false;
  char buf[16384];
  while (output.size() < kOutputLimit) {
    pollfd pfd{fds[0], POLLIN, 0};
    int ready = ::poll(&pfd, 1, millisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t n = ::read(fds[0], buf, std::min(sizeof buf, kOutputLimit - output.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = n == 0;
      break;
    }
    output.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  const bool reaped = reapBy(pid, ended ? deadline : Clock::now());
  if (!ended || !reaped) {
    ::kill(-pid, SIGKILL);
    if (!reaped) {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  runningGroup = 0;
  return output;
}

std::string captureLine(const std::vector<const char*>& argv) { return withoutLineFeeds(captureOutput(argv)); }

std::string withoutLineFeeds(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (c != '\n') s.push_back(c);
  return s;
}

}  // namespace sys
