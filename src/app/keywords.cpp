#include "app/keywords.h"

#include <string>

#include "app/memory.h"
#include "app/probes.h"
#include "app/uptime.h"
#include "data/data.h"
#include "facts/cpu.h"
#include "facts/disk.h"
#include "facts/display.h"
#include "facts/kernel.h"
#include "facts/memory.h"
#include "facts/network.h"
#include "facts/packages.h"
#include "facts/palette.h"
#include "facts/power.h"
#include "facts/processes.h"
#include "facts/session.h"
#include "facts/virt.h"
#include "sys/io.h"
#include "sys/text.h"
#include "utils/printing/printer.h"

namespace app {

namespace {

struct Keyword {
  std::string_view name;
  std::string (*probe)();
  bool ownSequences = false;  ///< the value is the program's own escape text (the palette), not outside text
};

std::string uptimeText() { return formatTime(sys::parseDecimal(getUptime())); }
std::string memoryUsed() { return getMemory(true); }
std::string memoryAll() { return getMemory(false); }

// Every info keyword, the original nine and the facts added since, in one place.
// clang-format off
constexpr Keyword kKeywords[] = {
    // The original nine.
    {"username", getUsername},
    {"hostname", getHostname},
    {"uptime", uptimeText},
    {"shell", getShell},
    {"distro", data::GetDistro},
    {"terminal", getTerminal},
    {"memoryUsed", memoryUsed},
    {"memoryAll", memoryAll},
    {"GPU", getGPU},

    // Kernel, machine, CPU, memory and disk.
    {"kernel", facts::getKernel},
    {"arch", facts::getArch},
    {"hostModel", facts::getHostModel},
    {"cpu", facts::getCpu},
    {"memoryUsage", facts::getMemoryUsage},
    {"swapUsage", facts::getSwapUsage},
    {"diskUsage", facts::getDiskUsage},

    // Network, power, display, session, processes and load.
    {"localIp", facts::localIp},
    {"battery", facts::battery},
    {"locale", facts::locale},
    {"desktop", facts::desktop},
    {"resolution", facts::resolution},
    {"processes", facts::processes},
    {"loadavg", facts::loadavg},
    {"init", facts::init},
    {"uptimePretty", facts::uptimePretty},
    {"palette", facts::palette, true},
    {"paletteBright", facts::paletteBright, true},

    // Containers and virtual machines.
    {"container", facts::container},
    {"vm", facts::vm},

    // Package counts.
    {"packages", facts::packages},
    {"packagesDpkg", facts::packagesDpkg},
    {"packagesRpm", facts::packagesRpm},
    {"packagesPacman", facts::packagesPacman},
    {"packagesApk", facts::packagesApk},
    {"packagesFlatpak", facts::packagesFlatpak},
    {"packagesSnap", facts::packagesSnap},
};
// clang-format on

}  // namespace

void printInfo(std::string_view format, std::string_view keyword) {
  for (const Keyword& k : kKeywords) {
    if (k.name == keyword) {
      // A value from outside (environment, files, other programs) may carry terminal sequences of its own:
      // a window title, a clipboard write. Only the program's own sequences reach the terminal whole.
      const std::string value = k.probe();
      utils::printing::CutePrint(k.ownSequences ? value : sys::safeForTerminal(value), format);
      return;
    }
  }
  sys::err("{UNKNOWN KEYWORD}");
}

}  // namespace app
