#include "app/run.h"

#include "app/layout.h"
#include "utils/args/args.h"
#include "utils/printing/colors.h"
#include "utils/printing/logo.h"
#include "utils/printing/printer.h"

namespace app {

int run(int argc, char** argv) {
  utils::args::Initargs(argc, argv);
  utils::printing::Initcolor();
  utils::printing::CutePrintInit();
  handleConfig();
  utils::printing::CutePrintEnd();
  return 0;
}

}  // namespace app
