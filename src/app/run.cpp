#include "app/run.h"

#include <unistd.h>

#include <csignal>
#include <new>

#include "app/check.h"
#include "app/layout.h"
#include "app/report.h"
#include "app/setup.h"
#include "sys/error.h"
#include "sys/io.h"
#include "sys/spawn.h"
#include "sys/tty.h"
#include "utils/args/args.h"
#include "utils/printing/printer.h"

namespace app {

namespace {

// What the statement that ended the run had made so far, before anything else is written.
void writeHeld(utils::printing::Display& display) {
  try {
    display.flush();
  } catch (const sys::EndRun&) {
    // The reader has gone: there is nothing more to show.
  }
}

// Holds a value that is never destroyed.
template <class T>
union Undestroyed {
  Undestroyed() : value() {}
  ~Undestroyed() {}
  T value;
};

}  // namespace

int run(int argc, char** argv) {
  // A pipe nobody reads ends the run with status 0 (sys::out sees EPIPE), not by the signal. Outside programs
  // get the default disposition back (see captureOutput).
  std::signal(SIGPIPE, SIG_IGN);
  // Declared first, so that it ends last: nothing an outside program left behind outlives the run.
  sys::DescendantsEndWithRun descendants;
  // The terminal to ask, quiet while it is asked, and until the run's end when it did not answer in time.
  sys::Terminal terminal;
  // The run state, which every step is given by reference. It is left to the process's end, which gives back its
  // memory at once: freed piece by piece, a colour table or logo of many lines cost its run as much again.
  Undestroyed<utils::printing::RunState> kept;
  utils::printing::RunState& state = kept.value;
  try {
    state.options = utils::args::Initargs(argc, argv, [&state] { return Gethn(state.context); });
    // The check looks at the files the display reads, creates neither and shows nothing else.
    if (state.options.check) return runCheck();
    if (state.options.json) {
      // The report reads no configuration and shows no display: it works before the first run.
      state.context.setReads(facts::Reads::onceEach);
      sys::out(jsonReport(state.context));
      return 0;
    }
    Initcolor(state);
    if (state.options.usepng) choosePicture(state, terminal);
    CutePrintInit(state);
    handleConfig(state);
    utils::printing::CutePrintEnd(state);
  } catch (const sys::EndRun& end) {
    // A missing colour table, an unreadable os-release or meminfo, a closed pipe: the display stops where it is.
    // Not through sys::out: past a closed pipe, nothing is left to end.
    writeHeld(state.display);
    sys::writeAll(STDOUT_FILENO, end.output);
  } catch (const std::bad_alloc&) {
    // Files are read within a limit, but a small address space can still run out: the display stops here,
    // and the run ends as every run does.
    writeHeld(state.display);
    sys::err("fluffyscan: out of memory\n");
  }
  return 0;
}

}  // namespace app
