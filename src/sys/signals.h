// The signals that end a run by default, and what must be undone before one does.
#pragma once

namespace sys {

// The only process-wide variables of the program, each file-local in sys/ because a signal handler (or the
// child between clone and exec, which shares the run's memory) must reach it without arguments; everything else
// a run holds is in its run state. The list is checked against the program's symbols (tests/e2e/cases/globals.sh):
//   spawn.cpp    running, adoptsOrphans          the programs to end with the run, and the subreaper flag
//   tty.cpp      savedSettings, settingsFd       the terminal settings to restore, and its descriptor
//   signals.cpp  cleanups, cleanupCount          the steps to undo before an ending signal ends the run
//   signals.cpp  runPid                          the run's own id, for a handler to tell it from a child
//   deadline.cpp watchedFd, firstNewFd, previous, timer  the sockets a deadline shuts down, the SIGALRM
//                                                        action it passes other alarms to, and its timer

/// An async-signal-safe step, given the ending signal, that undoes a change to the world outside the process.
using SignalCleanup = void (*)(int sig);

/// From now on every signal that would end the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU,
/// the faults, the real-time ones, ...; not SIGPIPE, which the run ignores) runs cleanup, the last registered first,
/// before ending the run as it would have; a signal the run was started with ignored stays ignored. At most four
/// cleanups.
void atEndingSignal(SignalCleanup cleanup);

}  // namespace sys
