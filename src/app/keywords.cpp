#include "app/keywords.h"

#include <string>

#include "app/report.h"
#include "facts/appearance.h"
#include "facts/backlight.h"
#include "facts/clock.h"
#include "facts/cpu.h"
#include "facts/disk.h"
#include "facts/display.h"
#include "facts/distro.h"
#include "facts/dmi.h"
#include "facts/gpu.h"
#include "facts/identity.h"
#include "facts/kernel.h"
#include "facts/memory.h"
#include "facts/network.h"
#include "facts/packages.h"
#include "facts/palette.h"
#include "facts/pci.h"
#include "facts/power.h"
#include "facts/processes.h"
#include "facts/sensors.h"
#include "facts/session.h"
#include "facts/uptime.h"
#include "facts/users.h"
#include "facts/virt.h"
#include "facts/wm.h"
#include "sys/text.h"
#include "utils/args/args.h"
#include "utils/printing/printer.h"

namespace app {

namespace {

// Each manager's count by name, and their total.
void packagesJson(sys::JsonWriter& w) {
  const facts::PackageCounts counts = facts::countPackages();
  w.beginObject();
  for (const facts::PackageCount& c : counts.managers) {
    w.key(c.manager);
    c.count ? w.unsignedInteger(*c.count) : w.null();
  }
  w.key("total").unsignedInteger(counts.total);
  w.endObject();
}

}  // namespace

const std::vector<Keyword>& keywords() {
  static const std::vector<Keyword> all = [] {
    // clang-format off
    std::vector<Keyword> k = {
        // The original nine.
        {"username", facts::getUsername},
        {"hostname", facts::getHostname},
        {"uptime", [] { return facts::formatTime(facts::uptimeSeconds()); }, json::uptime},
        {"shell", facts::getShell},
        {"distro", facts::GetDistro, json::distro},
        {"terminal", facts::getTerminal},
        {"memoryUsed", [] { return facts::getMemory(true); }, json::memoryUsed},
        {"memoryAll", [] { return facts::getMemory(false); }, json::memoryAll},
        {"GPU", facts::getGPU, json::gpu},

        // Kernel, machine, CPU, memory and disk.
        {"kernel", facts::getKernel},
        {"arch", facts::getArch},
        {"hostModel", facts::getHostModel},
        {"cpu", facts::getCpu, json::cpu},
        {"memoryUsage", facts::getMemoryUsage, json::memoryUsage},
        {"swapUsage", facts::getSwapUsage, json::swapUsage},
        {"diskUsage", facts::getDiskUsage, json::diskUsage},

        // Network, power, display, session, processes and load.
        {"localIp", facts::localIp, json::localIp},
        {"battery", facts::battery, json::battery},
        {"locale", facts::locale},
        {"desktop", facts::desktop},
        {"resolution", facts::resolution, json::resolution},
        {"processes", facts::processes, json::processes},
        {"loadavg", facts::loadavg, json::loadavg},
        {"init", facts::init},
        {"uptimePretty", facts::uptimePretty, json::uptimePretty},
        {"palette", facts::palette, json::palette, true},
        {"paletteBright", facts::paletteBright, json::paletteBright, true},

        // Containers and virtual machines.
        {"container", facts::container},
        {"vm", facts::vm},

        // Firmware, screen, clock and logins.
        {"bios", facts::bios},
        {"board", facts::board},
        {"chassis", facts::chassis},
        {"brightness", facts::brightness, json::brightness},
        {"datetime", facts::datetime},
        {"terminalSize", facts::terminalSize, json::terminalSize},
        {"users", facts::users, json::users},

        // Graphics adapters, temperature, desktop.
        {"gpus", facts::gpus, json::gpus},
        {"cpuTemp", facts::cpuTemp, json::cpuTemp},
        {"theme", facts::theme},
        {"icons", facts::icons},
        {"font", facts::font},
        {"cursor", facts::cursor},
        {"wm", facts::wm},

        // Package counts.
        {"packages", facts::packages, packagesJson},
    };
    // clang-format on
    for (const facts::PackageManager& m : facts::packageManagers()) {
      auto count = [&m] { return m.count(m.database); };
      // A count that cannot be known is empty text, and null.
      k.push_back({m.keyword,
                   [count] {
                     const std::optional<uint64_t> n = count();
                     return n ? std::to_string(*n) : std::string();
                   },
                   [count](sys::JsonWriter& w) {
                     const std::optional<uint64_t> n = count();
                     n ? w.unsignedInteger(*n) : w.null();
                   }});
    }
    return k;
  }();
  return all;
}

const Keyword* findKeyword(std::string_view name) {
  for (const Keyword& k : keywords()) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

void printInfo(std::string_view format, std::string_view keyword) {
  const Keyword* k = findKeyword(keyword);
  if (k == nullptr) {
    utils::printing::display().report("{UNKNOWN KEYWORD}");
    return;
  }
  // A value from outside (environment, files, other programs) may carry terminal sequences of its own: a window
  // title, a clipboard write. Only the program's own sequences reach the terminal whole.
  const std::string value = k->display();
  // Plain output keeps the program's own text but not its styling: the palette is its blanks alone.
  if (!k->ownSequences) {
    utils::printing::CutePrint(sys::safeForTerminal(value), format);
  } else {
    utils::printing::CutePrint(utils::args::options.plain ? sys::withoutControlSequences(value) : value, format);
  }
}

}  // namespace app
