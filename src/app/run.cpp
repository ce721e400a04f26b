#include "app/run.h"

#include <csignal>
#include <new>

#include "app/layout.h"
#include "app/report.h"
#include "sys/error.h"
#include "sys/io.h"
#include "sys/spawn.h"
#include "sys/tty.h"
#include "utils/args/args.h"
#include "utils/picture/setup.h"
#include "utils/printing/colors.h"
#include "utils/printing/logo.h"
#include "utils/printing/picture.h"
#include "utils/printing/printer.h"

namespace app {

int run(int argc, char** argv) {
  // The run ends with status 0 even when standard output is a pipe nobody reads: a failed write only loses
  // the display. Outside programs get the default disposition back (see captureOutput).
  std::signal(SIGPIPE, SIG_IGN);
  // Declared first, so that it ends last: nothing an outside program left behind outlives the run.
  sys::DescendantsEndWithRun descendants;
  // Quiet while the terminal is asked, and until the run's end when it did not answer in time.
  sys::QuietTerminal terminal;
  try {
    utils::args::Initargs(argc, argv);
    if (utils::args::options.json) {
      // The report reads no configuration and shows no display: it works before the first run.
      sys::out(jsonReport());
      return 0;
    }
    utils::printing::Initcolor();
    // Picture mode with nothing the terminal can draw is the display without it.
    if (utils::args::options.usepng &&
        !utils::picture::ChoosePicture(utils::printing::getcustomizeddistro(), terminal)) {
      utils::args::options.usepng = false;
    }
    utils::printing::CutePrintInit();
    handleConfig();
    utils::printing::CutePrintEnd();
  } catch (const sys::EndRun& end) {
    // A missing colour table, an unreadable os-release or meminfo: the display stops where it is.
    sys::out(end.output);
  } catch (const std::bad_alloc&) {
    // Files are read within a limit, but a small address space can still run out: the display stops here,
    // and the run ends as every run does.
    sys::err("fluffyscan: out of memory\n");
  }
  return 0;
}

}  // namespace app
