#include "app/run.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <new>

#include "app/check.h"
#include "app/ending.h"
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

// The display's writes to standard output. A reader that has gone (EPIPE) ends the run: showing the rest would
// only spend time. Any other failure (a full disk) loses the text, nothing more.
void show(std::string_view text) {
  if (const sys::Error failure = sys::out(text); failure.error == EPIPE) throw EndRun{};
}

// What the statement that ended the run had made so far, before anything else is written.
void writeHeld(utils::printing::Display& display) {
  try {
    display.flush();
  } catch (const EndRun&) {
    // The reader has gone: there is nothing more to show.
  }
}

// Holds a value that is never destroyed.
template <class T>
union Undestroyed {
  template <class... Args>
  explicit Undestroyed(Args&&... args) : value(std::forward<Args>(args)...) {}
  ~Undestroyed() {}
  T value;
};

}  // namespace

int run(int argc, char** argv) {
  // A pipe nobody reads ends the run with status 0 (show sees EPIPE), not by the signal. Outside programs
  // get the default disposition back (see captureOutput).
  std::signal(SIGPIPE, SIG_IGN);
  // Declared first, so that it ends last: nothing an outside program left behind outlives the run.
  sys::DescendantsEndWithRun descendants;
  // The terminal to ask, quiet while it is asked, and until the run's end when it did not answer in time.
  sys::Terminal terminal;
  // The run state, which every step is given by reference. It is left to the process's end, which gives back its
  // memory at once: freed piece by piece, a colour table or logo of many lines cost its run as much again.
  Undestroyed<utils::printing::RunState> kept(show, sys::err);
  utils::printing::RunState& state = kept.value;
  try {
    state.options = utils::args::Initargs(argc, argv, [&state] { return Gethn(state.context); });
    // The check looks at the files the display reads, creates neither and shows nothing else.
    if (state.options.check) return runCheck(state.options);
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
  } catch (const EndRun& end) {
    // A missing colour table, an unreadable os-release or meminfo, a closed pipe: the display stops where it is.
    // Not through show: past a closed pipe, nothing is left to end.
    writeHeld(state.display);
    sys::out(end.output);
  } catch (const std::bad_alloc&) {
    // Files are read within a limit, but a small address space can still run out: the display stops here,
    // and the run ends as every run does.
    writeHeld(state.display);
    sys::err("fluffyscan: out of memory\n");
  }
  return 0;
}

}  // namespace app
