// The signals that end a run by default, and what must be undone before one does.
#pragma once

namespace sys {

/// An async-signal-safe step, given the ending signal, that undoes a change to the world outside the process.
using SignalCleanup = void (*)(int sig);

/// From now on every signal that would end the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU,
/// the faults, the real-time ones, ...) runs cleanup, the last registered first, before ending the run as it would
/// have; a signal the run was started with ignored stays ignored. At most four cleanups.
void atEndingSignal(SignalCleanup cleanup);

}  // namespace sys
