#include "sys/signals.h"

#include <array>
#include <csignal>

namespace sys {

namespace {

std::array<SignalCleanup, 4> cleanups{};
volatile sig_atomic_t cleanupCount = 0;

void cleanUpAndEnd(int sig) {
  for (sig_atomic_t i = cleanupCount; i > 0; --i) cleanups[static_cast<size_t>(i - 1)](sig);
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
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;  // ignored stays ignored
    struct sigaction act {};
    act.sa_handler = cleanUpAndEnd;
    sigemptyset(&act.sa_mask);
    ::sigaction(sig, &act, nullptr);
  }
}

}  // namespace sys
