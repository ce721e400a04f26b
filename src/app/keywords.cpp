#include "app/keywords.h"

#include <array>
#include <string>
#include <utility>

#include "facts/appearance.h"
#include "facts/backlight.h"
#include "facts/clock.h"
#include "facts/cpu.h"
#include "facts/desktopinfo.h"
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
#include "facts/terminal_emulator.h"
#include "facts/terminal_font.h"
#include "facts/uptime.h"
#include "facts/users.h"
#include "facts/virt.h"
#include "facts/wm.h"
#include "sys/text.h"

namespace app {

namespace {

using namespace facts;

// The keyword of package manager number i: its count.
template <size_t i>
constexpr Keyword managerRow() {
  return {kPackageManagers[i].keyword,
          [](Context& c) {
            return Shown{ManagerCount::display(c.packageCount(kPackageManagers[i])), {}};
          },
          [](Context& c, sys::JsonWriter& w) {
            ManagerCount::json(c.packageCount(kPackageManagers[i]), w);
            return sys::Error{};
          }};
}

template <size_t... i>
constexpr auto allKeywords(std::index_sequence<i...>) {
  return std::array{
      // The summary of the default layout.
      row<Username>("username"),
      row<Hostname>("hostname"),
      row<Uptime>("uptime"),
      row<Shell>("shell"),
      row<Distro>("distro", false, &kOsReleaseUnreadable),
      row<Terminal>("terminal"),
      row<MemoryUsed>("memoryUsed", false, &kMeminfoUnopened),
      row<MemoryAll>("memoryAll", false, &kMeminfoUnopened),
      row<Gpu>("GPU"),

      // Kernel, machine, CPU, memory and disk.
      row<Kernel>("kernel"),
      row<Arch>("arch"),
      row<HostModel>("hostModel"),
      row<CpuFact>("cpu"),
      row<CpuFrequency>("cpuFrequency"),
      row<CpuUsage>("cpuUsage"),
      row<MemoryUsage>("memoryUsage"),
      row<SwapUsage>("swapUsage"),
      row<Disk>("diskUsage"),
      row<Disks>("disks"),

      // Network, power, display, session, processes and load.
      row<LocalIp>("localIp"),
      row<Battery>("battery"),
      row<Locale>("locale"),
      row<Desktop>("desktop"),
      row<Resolution>("resolution"),
      row<Processes>("processes"),
      row<Loadavg>("loadavg"),
      row<Init>("init"),
      row<ShellVersion>("shellVersion"),
      row<UptimePretty>("uptimePretty"),
      row<PaletteNormal>("palette", true),
      row<PaletteBright>("paletteBright", true),

      // Containers and virtual machines.
      row<Container>("container"),
      row<Vm>("vm"),

      // Firmware, screen, clock and logins.
      row<Bios>("bios"),
      row<Board>("board"),
      row<Chassis>("chassis"),
      row<Brightness>("brightness"),
      row<Datetime>("datetime"),
      row<TerminalSizeFact>("terminalSize"),
      row<TerminalEmulator>("terminalEmulator"),
      row<TerminalFont>("terminalFont"),
      row<Users>("users"),

      // Graphics adapters, temperature, desktop.
      row<Gpus>("gpus"),
      row<GpuDriver>("gpuDriver"),
      row<CpuTemp>("cpuTemp"),
      row<Theme>("theme"),
      row<Icons>("icons"),
      row<Font>("font"),
      row<Cursor>("cursor"),
      row<Wm>("wm"),
      row<WmTheme>("wmTheme"),
      row<DesktopVersion>("desktopVersion"),

      // Package counts.
      row<Packages>("packages"),
      // One count for each package manager.
      managerRow<i>()...,
  };
}

constexpr auto kKeywords = allKeywords(std::make_index_sequence<std::size(kPackageManagers)>());

}  // namespace

std::span<const Keyword> keywords() { return kKeywords; }

const Keyword* findKeyword(std::string_view name) {
  for (const Keyword& k : keywords()) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

void printInfo(utils::printing::RunState& state, std::string_view format, std::string_view keyword) {
  const Keyword* k = findKeyword(keyword);
  if (k == nullptr) {
    state.display.report("{UNKNOWN KEYWORD}");
    return;
  }
  // A value from outside (environment, files, other programs) may carry terminal sequences of its own: a window
  // title, a clipboard write. Only the program's own sequences reach the terminal whole.
  // The fact is read before its piece begins a row: a failure that ends the display leaves no cell of its own.
  const Shown shown = k->display(state.context);
  if (k->ending != nullptr) endIf(*k->ending, shown.failure);
  const std::string& value = shown.text;
  // Plain output keeps the program's own text but not its styling: the palette is its blanks alone.
  if (!k->ownSequences) {
    state.display.print(sys::safeForTerminal(value), format);
  } else {
    state.display.print(state.options.plain ? sys::withoutControlSequences(value) : value, format);
  }
}

}  // namespace app
