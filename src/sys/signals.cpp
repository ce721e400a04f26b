#include "sys/signals.h"

#include <unistd.h>

#include <array>
#include <csignal>

namespace sys {

namespace {

// Every signal whose default action ends the process: the requests to end, the timers and limits, the faults.
// SIGKILL and SIGSTOP cannot be caught; SIGPIPE the run ignores from its start (a closed pipe ends it through
// EPIPE), so it ends nothing.
constexpr int kEndingSignals[] = {SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU,   SIGXFSZ, SIGIO,   SIGPWR,  SIGSYS,
                                  SIGTRAP,   SIGABRT, SIGSTKFLT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};

std::array<SignalCleanup, 4> cleanups{};
volatile sig_atomic_t cleanupCount = 0;
// The run's own process id. A child started with clone(CLONE_VM) shares the run's memory, handlers included,
// until it execs: a signal it gets meanwhile must end it alone, without touching the run's state.
volatile sig_atomic_t runPid = 0;

void cleanUpAndEnd(int sig) {
  if (::getpid() == runPid) {
    for (sig_atomic_t i = cleanupCount; i > 0; --i) cleanups[static_cast<size_t>(i - 1)](sig);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void atEndingSignal(SignalCleanup cleanup) {
  for (sig_atomic_t i = 0; i < cleanupCount; ++i)
    if (cleanups[static_cast<size_t>(i)] == cleanup) return;
  if (static_cast<size_t>(cleanupCount) == cleanups.size()) return;
  cleanups[static_cast<size_t>(cleanupCount)] = cleanup;
  cleanupCount = cleanupCount + 1;
  if (cleanupCount > 1) return;
  runPid = ::getpid();
  // One call a signal sets the handler and gives back what it replaced; a signal that was ignored stays ignored
  // and a handler of someone else's (a sanitizer's) stays, put back by a second call. Every signal is blocked
  // meanwhile, so none meets the handler where it does not stay: one that came is discarded with the ignoring
  // put back, or handled as before once unblocked.
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  struct sigaction act {};
  act.sa_handler = cleanUpAndEnd;
  sigemptyset(&act.sa_mask);
  auto install = [&act](int sig) {
    struct sigaction replaced {};
    if (::sigaction(sig, &act, &replaced) == 0 && replaced.sa_handler != SIG_DFL) ::sigaction(sig, &replaced, nullptr);
  };
  for (int sig : kEndingSignals) install(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace sys
