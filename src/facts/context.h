// The run's sources of facts: what each one read, kept for the run where a source is read only once.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "facts/appearance.h"
#include "facts/cpu.h"
#include "facts/distro.h"
#include "facts/memory.h"
#include "facts/packages.h"
#include "facts/pci.h"
#include "facts/virt.h"
#include "facts/x11.h"
#include "sys/dir.h"
#include "sys/files.h"

namespace facts {

/// The most of a kernel or system file that is read, as sys::readKernelFile reads it.
inline constexpr size_t kKernelFileLimit = size_t{64} * 1024;

/// How often a run reads the display's own sources (os-release, meminfo, uptime and the three programs).
enum class Reads {
  atEveryUse,  ///< again for every keyword, logo and picture that asks, as the display does
  onceEach,    ///< once, as the JSON report does
};

/// The outside programs whose output a fact shows.
enum class Program { whoami, unameNode, lspci };

/// One run's context, passed to the keywords, the logo and the picture. The display's own sources are read
/// as often as reads says; every other source (settings files, the PCI devices, cpuinfo, DMI and other kernel
/// files, the package databases, the picture's distribution id) at most once, when first asked for.
class Context {
 public:
  explicit Context(Reads reads = Reads::atEveryUse);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  /// From now on, the display's own sources too are read once (the JSON report).
  void setReads(Reads reads) { reads_ = reads; }

  /// The whole of /etc/os-release, or why it could not be read.
  const sys::ReadResult& osRelease();
  /// One read of /proc/meminfo.
  const Meminfo& meminfo();
  /// The whole of /proc/uptime; empty when it cannot be read.
  const std::string& uptime();
  /// What program printed: whoami and uname -n without line feeds, lspci -v as it is.
  const std::string& output(Program program);
  /// Gives a program's output ahead of its first use, as a run may start the programs together.
  void setOutput(Program program, std::string text);
  /// Runs the three programs now, all at once, and gives their outputs ahead of their first use: for a run that
  /// reads each once (Reads::onceEach), the time of the slowest instead of the sum.
  void runProgramsTogether();

  /// Kernel and system files by path, each read once (up to the largest limit asked for).
  const FileLookup& files() const { return files_; }
  /// The first line of a kernel or system file, blanks trimmed; nothing when it cannot be read.
  std::optional<std::string> firstLine(const std::string& path);
  /// The same of a file that gives all it holds to one read (a process's comm), read in three calls when it is
  /// not read already; what it reads is what files() gives for the path from then on.
  std::optional<std::string> firstLineInOneCall(const std::string& path, size_t limit);
  /// The entries of a folder, listed once (the first limit by name).
  const std::vector<sys::DirEntry>& folder(const std::string& path, size_t limit);
  /// The desktop's settings files, read once.
  const Appearance& appearance();
  /// dconf's databases and the compiled schemas, each read once.
  GnomeSettings& gnomeSettings();
  /// GNOME's settings in dconf, with the schemas' defaults in a GNOME session, from gnomeSettings().
  const GnomeInterface& gnome();
  /// A text a fact makes from files of its own, made once a run under name.
  const std::string& once(std::string_view name, std::string (*make)(Context&));
  /// What the X server of $DISPLAY says, asked once: the window manager and the toolkit settings come from
  /// one conversation.
  const X11Session& x11();
  /// The window manager among the user's own processes, looked for once (beside the fact, in facts/wm.cpp).
  const std::optional<std::string>& processWindowManager();
  /// Takes the first reading of /proc/stat for cpuUsage now, so that a report waits only for what is left of the
  /// time between its two readings; the next cpuUsage takes it.
  void startCpuSample() { startedCpuSample_ = takeCpuSample(); }
  /// The reading startCpuSample took, once; nothing when there is none.
  std::optional<CpuSample> takeStartedCpuSample() { return std::exchange(startedCpuSample_, std::nullopt); }
  /// $SHELL's name and version, asked of it once (beside the fact, in facts/session.cpp).
  const std::string& shellVersion();
  /// The PCI display devices, in the order shown, looked for once (beside the facts, in facts/pci.cpp).
  const std::vector<PciDisplay>& pciDisplays();
  /// The names pci.ids has for them, one per adapter, looked up once.
  const std::vector<PciNames>& pciNames();
  /// One package manager's count, counted once.
  std::optional<uint64_t> packageCount(const PackageManager& manager);
  /// Every manager's count.
  PackageCounts packageCounts();
  /// The distribution id the picture is chosen by: forced when given, else the os-release ID (or why it could not
  /// be read), read the first time it is asked for and kept for the run.
  const OsReleaseValue& pictureDistro(const std::optional<std::string>& forced);

 private:
  struct CachedFile {
    std::optional<std::string> text;
    size_t limit = 0;
  };
  std::optional<std::string> readCached(const std::string& path, size_t limit, bool oneCall = false);
  bool fresh(bool known) const { return !known || reads_ == Reads::atEveryUse; }

  Reads reads_;
  FileLookup files_;
  std::map<std::string, CachedFile, std::less<>> fileCache_;
  std::map<std::string, std::vector<sys::DirEntry>, std::less<>> folders_;
  std::optional<sys::ReadResult> osRelease_;
  std::optional<Meminfo> meminfo_;
  std::optional<std::string> uptime_;
  std::map<Program, std::string> outputs_;
  std::optional<Appearance> appearance_;
  std::optional<GnomeSettings> gnomeSettings_;
  std::optional<GnomeInterface> gnome_;
  std::map<std::string, std::string, std::less<>> made_;
  std::optional<X11Session> x11_;
  std::optional<std::optional<std::string>> processWindowManager_;
  std::optional<std::vector<PciDisplay>> pciDisplays_;
  std::optional<std::vector<PciNames>> pciNames_;
  std::optional<CpuSample> startedCpuSample_;
  std::optional<std::string> shellVersion_;
  std::map<std::string_view, std::optional<uint64_t>> packageCounts_;
  std::optional<OsReleaseValue> pictureDistro_;
};

}  // namespace facts
