#include "sys/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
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

// After a forwarded signal, how long the program has to end as asked before it and its group are killed.
constexpr int kGraceMilliseconds = 200;
// How long a killed program may take to be reaped before the run stops waiting for it.
constexpr std::chrono::seconds kReapAfterKill{1};

// Milliseconds from now until deadline, rounded up, for poll(2); 0 once it has passed.
int millisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60'000));
}

int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Waits for pid to end, at most until deadline; true once it is reaped (or there is nothing to reap). pidfd, a
// descriptor that becomes readable when pid ends, may be -1 (older kernels): then short sleeps.
bool reapBy(pid_t pid, int pidfd, Clock::time_point deadline) {
  for (;;) {
    int status;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r < 0 && errno == EINTR) continue;
    if (r != 0) return true;
    const int left = millisecondsUntil(deadline);
    if (left == 0) return false;
    if (pidfd >= 0) {
      pollfd pfd{pidfd, POLLIN, 0};
      ::poll(&pfd, 1, left);
    } else {
      timespec nap{0, std::min(left, 10) * 1'000'000L};
      ::nanosleep(&nap, nullptr);
    }
  }
}

// The program running now, not yet reaped: its id, which is also its process group's (a group of its own, out of
// reach of the terminal's Ctrl-C), and a pidfd for it, which reaches exactly it.
volatile sig_atomic_t runningPid = 0;
volatile sig_atomic_t runningPidfd = -1;

// sig to the running program's group, to the group it may have moved to (never the run's own) and to the program
// itself, which a program that left its group still gets. Async-signal-safe.
void signalRunning(int sig) {
  const pid_t pid = runningPid;
  if (pid <= 0) return;
  ::kill(-pid, sig);
  const pid_t group = ::getpgid(pid);
  if (group > 0 && group != pid && group != ::getpgrp()) ::kill(-group, sig);
  if (runningPidfd < 0 || ::syscall(SYS_pidfd_send_signal, runningPidfd, sig, nullptr, 0) != 0) ::kill(pid, sig);
}

// When a signal ends the run, no program of it outlives it: the signals that ask a program to end are passed on
// and given a moment, then everything left is killed.
void endRunning(int sig) {
  if (runningPid <= 0) return;
  if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP || sig == SIGQUIT) {
    signalRunning(sig);
    if (runningPidfd >= 0) {
      pollfd pfd{runningPidfd, POLLIN, 0};
      ::poll(&pfd, 1, kGraceMilliseconds);
    }
  }
  signalRunning(SIGKILL);
}

// What the child does between clone and exec, on a stack of its own, in the run's memory.
struct ChildSetup {
  char* const* argv;
  int out;               // the write end of the output pipe, to become standard output
  pid_t parent;          // the run, whose end must end the child too
  const sigset_t* mask;  // the signal mask the program starts with
  volatile int error;    // errno of the step that failed, for the run to read
};

// Uninstrumented: it runs on a stack the sanitizers do not know, while the run waits. The GNU spelling of the
// attribute, which both GCC and clang (and so clang-tidy) read.
__attribute__((no_sanitize("address", "undefined"))) int startChild(void* arg) {
  auto* s = static_cast<ChildSetup*>(arg);
  // The run's handlers need no reset: exec gives the program the default for each, and until then a signal
  // ends this child alone (see atEndingSignal). SIGPIPE, which the run ignores, is the program's default
  // again; any other signal the run was started with ignored stays ignored.
  ::signal(SIGPIPE, SIG_DFL);
  // A parent-death signal: a run killed outright (SIGKILL) takes the program with it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != s->parent) {
    s->error = ESRCH;  // the run has ended already
    ::_exit(127);
  }
  if (::setpgid(0, 0) != 0) {
    s->error = errno;
    ::_exit(127);
  }
  // Standard output to the pipe (it may already be descriptor 1, when the run was started without one), the
  // other two on the null device.
  if (s->out == STDOUT_FILENO ? ::fcntl(s->out, F_SETFD, 0) != 0 : ::dup2(s->out, STDOUT_FILENO) < 0) {
    s->error = errno;
    ::_exit(127);
  }
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd : {STDIN_FILENO, STDERR_FILENO}) {
    if (null < 0 || (null == fd ? ::fcntl(fd, F_SETFD, 0) : ::dup2(null, fd)) < 0) {
      s->error = errno;
      ::_exit(127);
    }
  }
  ::sigprocmask(SIG_SETMASK, s->mask, nullptr);
  ::execvpe(s->argv[0], s->argv, environ);
  s->error = errno;
  ::_exit(127);
}

// Starts argv through PATH with its output on out, recorded as the running program before any signal can end
// the run; the child's id and pidfd (-1 without one), or -1 when it could not be started. posix_spawn cannot give
// a parent-death signal: clone with CLONE_VFORK, as posix_spawn itself does, with the steps above.
pid_t startProgram(char* const* argv, int out, int& pidfd) {
  atEndingSignal(endRunning);
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  ChildSetup setup{argv, out, ::getpid(), &old, 0};
  static constexpr size_t kStackSize = size_t{64} * 1024;
  alignas(16) static char stack[kStackSize];
  pid_t pid = ::clone(startChild, stack + kStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
  if (pid > 0 && setup.error != 0) {
    // It ended at once (exec failed); it is reaped now.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }
  pidfd = pid > 0 ? pidfdOpen(pid) : -1;
  if (pid > 0) {
    runningPidfd = pidfd;
    runningPid = pid;
  }
  // A signal that came meanwhile is handled now, with the program recorded.
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  return pid;
}

// No program running any more: the record is cleared, signals blocked meanwhile, before its pidfd is closed.
void forgetProgram(int pidfd) {
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  runningPid = 0;
  runningPidfd = -1;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (pidfd >= 0) ::close(pidfd);
}

}  // namespace

std::string captureOutput(const std::vector<const char*>& argv) {
  std::string output;
  if (argv.empty()) return output;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return output;

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);

  int pidfd = -1;
  const pid_t pid = startProgram(args.data(), fds[1], pidfd);
  ::close(fds[1]);
  if (pid < 0) {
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
  const bool reaped = reapBy(pid, pidfd, ended ? deadline : Clock::now());
  if (!ended || !reaped) {
    // The group, and the program itself: one that left its group (to join a child's) is killed all the same.
    signalRunning(SIGKILL);
    // Every wait is bounded: a program that cannot even be killed is left behind rather than the run held.
    if (!reaped) reapBy(pid, pidfd, Clock::now() + kReapAfterKill);
  }
  forgetProgram(pidfd);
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
