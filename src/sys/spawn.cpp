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

// The programs running now, not yet reaped, one slot each: the id, which is also its process group's (a group of
// its own, out of reach of the terminal's Ctrl-C), and a pidfd for it, which reaches exactly it. pid 0: free.
struct Running {
  volatile sig_atomic_t pid = 0;
  volatile sig_atomic_t pidfd = -1;
};
Running running[kMaxTogether];

// Set once the run is its programs' subreaper: what they leave behind becomes the run's child.
volatile sig_atomic_t adoptsOrphans = 0;

// sig to a running program's group, to the group it may have moved to (never the run's own) and to the program
// itself, which a program that left its group still gets. Async-signal-safe.
void signalRunning(const Running& program, int sig) {
  const pid_t pid = program.pid;
  if (pid <= 0) return;
  ::kill(-pid, sig);
  const pid_t group = ::getpgid(pid);
  if (group > 0 && group != pid && group != ::getpgrp()) ::kill(-group, sig);
  const int pidfd = program.pidfd;
  if (pidfd < 0 || ::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) != 0) ::kill(pid, sig);
}

// The ids /proc lists as the run's children, at most `most` of them; -1 when /proc cannot say. The orphans the
// run adopts are its main thread's children, as are the programs it starts. Async-signal-safe.
int listChildren(pid_t* ids, int most) {
  char path[64] = "/proc/self/task/";
  size_t at = sizeof "/proc/self/task/" - 1;
  char digits[16];
  size_t n = 0;
  for (auto self = static_cast<unsigned>(::getpid()); self > 0 || n == 0; self /= 10)
    digits[n++] = static_cast<char>('0' + self % 10);
  while (n > 0) path[at++] = digits[--n];
  for (const char* tail = "/children"; *tail != '\0'; ++tail) path[at++] = *tail;
  path[at] = '\0';
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[4096];
  ssize_t got = ::read(fd, text, sizeof text);
  ::close(fd);
  if (got < 0) return -1;
  int count = 0;
  pid_t id = 0;
  for (ssize_t i = 0; i < got && count < most; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      id = id * 10 + (text[i] - '0');
    } else if (id > 0) {
      ids[count++] = id;
      id = 0;
    }
  }
  return count;
}

// Kills every child the run still has (its programs' orphans, which come to the run as their subreaper, and their
// own children, which come once their parent is gone) and reaps them, waiting at most kReapAfterKill in all.
// Without /proc they cannot be found and are left. Async-signal-safe.
void endDescendants() {
  if (adoptsOrphans == 0) return;
  constexpr long kNapNanoseconds = 1'000'000;
  constexpr long kNaps = std::chrono::nanoseconds(kReapAfterKill).count() / kNapNanoseconds;
  for (long nap = 0;; ++nap) {
    pid_t r;
    do {
      r = ::waitpid(-1, nullptr, WNOHANG);
    } while (r > 0 || (r < 0 && errno == EINTR));
    if (r < 0) return;  // ECHILD: none left
    pid_t ids[256];
    const int count = listChildren(ids, 256);
    if (count < 0 || nap == kNaps) return;
    for (int i = 0; i < count; ++i) ::kill(ids[i], SIGKILL);
    timespec pause{0, kNapNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
}

// When a signal ends the run, no program of it outlives it: the signals that ask a program to end are passed on
// and given a moment, then everything left is killed, what the programs left behind too.
void endRunning(int sig) {
  if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP || sig == SIGQUIT) {
    pollfd ends[kMaxTogether];
    nfds_t waiting = 0;
    for (const Running& program : running) {
      if (program.pid <= 0) continue;
      signalRunning(program, sig);
      if (program.pidfd >= 0) ends[waiting++] = pollfd{program.pidfd, POLLIN, 0};
    }
    // Until each has ended or the moment is over.
    timespec now{}, until{};
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += kGraceMilliseconds * 1'000'000L;
    for (; waiting > 0; --waiting) {
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      const long left = (until.tv_sec - now.tv_sec) * 1000 + (until.tv_nsec - now.tv_nsec) / 1'000'000;
      if (left <= 0 || ::poll(ends, waiting, static_cast<int>(left)) <= 0) break;
      // The first that ended goes; the rest are waited for.
      for (nfds_t i = 0; i < waiting; ++i) {
        if (ends[i].revents != 0) {
          ends[i] = ends[waiting - 1];
          break;
        }
      }
    }
  }
  for (const Running& program : running) signalRunning(program, SIGKILL);
  endDescendants();
}

// What the child does between clone and exec, on a stack of its own, in the run's memory.
struct ChildSetup {
  char* const* argv;
  int out;               // the write end of the output pipe, to become standard output
  pid_t parent;          // the run, whose end must end the child too
  const sigset_t* mask;  // the signal mask the program starts with
  bool keepError;        // standard error stays the run's, rather than the null device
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
  // other two on the null device, or standard error left as the run's.
  if (s->out == STDOUT_FILENO ? ::fcntl(s->out, F_SETFD, 0) != 0 : ::dup2(s->out, STDOUT_FILENO) < 0) {
    s->error = errno;
    ::_exit(127);
  }
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd : {STDIN_FILENO, STDERR_FILENO}) {
    if (fd == STDERR_FILENO && s->keepError) continue;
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

// Starts argv through PATH with its output on out, recorded in slot before any signal can end the run; the
// child's id, or -1 when it could not be started. posix_spawn cannot give a parent-death signal: clone with
// CLONE_VFORK, as posix_spawn itself does, with the steps above.
pid_t startProgram(char* const* argv, int out, Running& slot, bool keepError = false) {
  atEndingSignal(endRunning);
  if (adoptsOrphans == 0) {
    // What a program leaves behind (a daemon in a session of its own) comes to the run, to be ended with it.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    adoptsOrphans = 1;
  }
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  // The child compares its parent's id with the run's.
  ChildSetup setup{argv, out, ::getpid(), &old, keepError, 0};
  // The child runs on this frame's stack until exec: CLONE_VFORK holds the run here until then.
  static constexpr size_t kStackSize = size_t{64} * 1024;
  alignas(16) char stack[kStackSize];
  pid_t pid = ::clone(startChild, stack + kStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
  if (pid > 0 && setup.error != 0) {
    // It ended at once (exec failed); it is reaped now.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }
  if (pid > 0) {
    slot.pidfd = pidfdOpen(pid);
    slot.pid = pid;
  }
  // A signal that came meanwhile is handled now, with the program recorded.
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  return pid;
}

// The slot is free again. The id goes first: a signal in between finds no program there and leaves the pidfd be.
void forgetProgram(Running& slot) {
  const int pidfd = slot.pidfd;
  slot.pid = 0;
  slot.pidfd = -1;
  if (pidfd >= 0) ::close(pidfd);
}

// One program being read.
struct Reading {
  Running* slot = nullptr;
  pid_t pid = -1;
  int fd = -1;         // the read end of its output pipe, -1 once reading is over
  bool ended = false;  // its output ended (every writer closed the pipe)
  std::string output;
};

// Reads what poll said is there; false when reading is over for the program. Once every writer has closed the
// pipe (hungUp), no read can wait: it reads on to the end without asking poll again.
bool readSome(Reading& r, bool hungUp, size_t limit = kOutputLimit) {
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(r.fd, buf, std::min(sizeof buf, limit - r.output.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      r.ended = n == 0;
      return false;
    }
    r.output.append(buf, static_cast<size_t>(n));
    if (r.output.size() == limit) return false;
    if (!hungUp) return true;
  }
}

// Reaps the program, killing it (and its group) first when its output did not end or it does not end by the
// deadline; every wait is bounded, and a program that cannot even be killed is left behind rather than the run
// held. The slot is free afterwards.
void finish(Reading& r, Clock::time_point deadline) {
  const int pidfd = r.slot->pidfd;
  const bool reaped = reapBy(r.pid, pidfd, r.ended ? deadline : Clock::now());
  if (!r.ended || !reaped) {
    // The group, and the program itself: one that left its group (to join a child's) is killed all the same.
    signalRunning(*r.slot, SIGKILL);
    if (!reaped) reapBy(r.pid, pidfd, Clock::now() + kReapAfterKill);
  }
  forgetProgram(*r.slot);
}

// argv as exec takes it: the same words, then a null pointer.
std::vector<char*> execArgs(const std::vector<const char*>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);
  return args;
}

}  // namespace

std::vector<std::string> captureOutputs(const std::vector<std::vector<const char*>>& argvs) {
  std::vector<Reading> programs(std::min(argvs.size(), kMaxTogether));
  for (size_t i = 0; i < programs.size(); ++i) {
    const std::vector<const char*>& argv = argvs[i];
    int fds[2];
    if (argv.empty() || ::pipe2(fds, O_CLOEXEC) != 0) continue;
    std::vector<char*> args = execArgs(argv);
    programs[i].slot = &running[i];
    programs[i].pid = startProgram(args.data(), fds[1], running[i]);
    ::close(fds[1]);
    if (programs[i].pid < 0) {
      ::close(fds[0]);
      continue;
    }
    programs[i].fd = fds[0];
  }

  // Reading ends at the end of each output, at the time limit (a program that never ends, or a background child of
  // it that keeps the pipe open), or at the size limit.
  const Clock::time_point deadline = Clock::now() + kProgramTimeLimit;
  std::vector<pollfd> waits;
  for (;;) {
    waits.clear();
    for (const Reading& r : programs)
      if (r.fd >= 0) waits.push_back(pollfd{r.fd, POLLIN, 0});
    if (waits.empty()) break;
    const int ready = ::poll(waits.data(), waits.size(), millisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    for (Reading& r : programs) {
      if (r.fd < 0) continue;
      const auto w = std::find_if(waits.begin(), waits.end(), [&](const pollfd& p) { return p.fd == r.fd; });
      if (w->revents == 0 || readSome(r, (w->revents & POLLHUP) != 0)) continue;
      ::close(r.fd);
      r.fd = -1;
    }
  }
  std::vector<std::string> outputs(argvs.size());
  for (size_t i = 0; i < programs.size(); ++i) {
    Reading& r = programs[i];
    if (r.pid < 0) continue;
    if (r.fd >= 0) ::close(r.fd);
    finish(r, deadline);
    outputs[i] = std::move(r.output);
  }
  return outputs;
}

CommandCapture captureCommand(const std::vector<const char*>& argv, std::chrono::steady_clock::time_point deadline,
                              size_t limit) {
  CommandCapture capture;
  int fds[2];
  if (argv.empty() || ::pipe2(fds, O_CLOEXEC) != 0) return capture;
  std::vector<char*> args = execArgs(argv);
  Running& slot = running[0];
  Reading r{&slot, startProgram(args.data(), fds[1], slot, true), fds[0], false, {}};
  ::close(fds[1]);
  if (r.pid < 0) {
    ::close(fds[0]);
    return capture;
  }
  capture.started = true;
  // One byte past the limit tells a program that wrote more from one that wrote exactly as much.
  const size_t taken = limit + 1;
  // Whether the program has ended, leaving it unreaped: its id, and so its group's, stays its own until the
  // group is ended below.
  auto ended = [&] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(r.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
  };
  for (;;) {
    if (ended()) {
      // What it wrote before it ended is in the pipe; a child it left behind writing on is not waited for.
      if (r.fd >= 0 && ::fcntl(r.fd, F_SETFL, O_NONBLOCK) == 0) readSome(r, true, taken);
      break;
    }
    if (r.output.size() == taken) break;
    const int left = millisecondsUntil(deadline);
    if (left == 0) {
      capture.end = CommandEnd::timeLimit;
      break;
    }
    // The output, and the program's end; without a pidfd (older kernels) its end is looked for every 10 ms.
    pollfd waits[2];
    nfds_t count = 0;
    if (r.fd >= 0) waits[count++] = pollfd{r.fd, POLLIN, 0};
    if (slot.pidfd >= 0) waits[count++] = pollfd{slot.pidfd, POLLIN, 0};
    const int ready = ::poll(waits, count, slot.pidfd >= 0 ? left : std::min(left, 10));
    if (ready <= 0 || r.fd < 0 || waits[0].revents == 0) continue;
    if (!readSome(r, (waits[0].revents & POLLHUP) != 0, taken) && r.output.size() < taken) {
      // Every writer closed the pipe; the program may still run.
      ::close(r.fd);
      r.fd = -1;
    }
  }
  if (r.fd >= 0) ::close(r.fd);
  // The program's whole group goes, whatever it left running there, before the program is reaped.
  signalRunning(slot, SIGKILL);
  reapBy(r.pid, slot.pidfd, Clock::now() + kReapAfterKill);
  forgetProgram(slot);
  if (r.output.size() > limit) {
    r.output.resize(limit);
    capture.end = CommandEnd::outputLimit;
  }
  capture.output = std::move(r.output);
  return capture;
}

std::string captureOutput(const std::vector<const char*>& argv) { return std::move(captureOutputs({argv})[0]); }

DescendantsEndWithRun::~DescendantsEndWithRun() { endDescendants(); }

std::string captureLine(const std::vector<const char*>& argv) { return withoutLineFeeds(captureOutput(argv)); }

std::string withoutLineFeeds(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (c != '\n') s.push_back(c);
  return s;
}

}  // namespace sys
