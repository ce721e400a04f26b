// The parsers of the facts outside the default layout, each over the same text: cpuinfo lines and CPU lists,
// meminfo, the route table, mount and mountinfo lines, /proc/stat's CPU times, cpu MHz, a shell's, gnome-shell's
// and xfce4-session's --version, loadavg, uptime, dpkg status (and its stanzas) and apk's database. None may
// crash, the memory figure never exceeds its total, and a CPU's use is never past 100%.
#include <string>

#include "check.h"
#include "data/dpkg.h"
#include "facts/cpu.h"
#include "facts/desktopinfo.h"
#include "facts/disk.h"
#include "facts/fields.h"
#include "facts/kernel.h"
#include "facts/memory.h"
#include "facts/network.h"
#include "facts/packages.h"
#include "facts/processes.h"
#include "facts/session.h"
#include "facts/uptime.h"
#include "sys/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);

  facts::CpuinfoScan scan;
  scan.countProcessors = true;
  sys::forEachSplit(text, '\n', [&](std::string_view line) { facts::scanCpuinfoLine(scan, line); });
  const std::string name = facts::cleanCpuName(text);
  // No mark survives, not even one that what was around a dropped mark makes.
  for (const char* mark : {"(R)", "(TM)", "(tm)"}) FUZZ_CHECK(name.find(mark) == std::string::npos);
  facts::formatCpu(name, facts::countCpuList(text).value_or(0), size);

  const std::string usage = facts::formatMemoryUsage(facts::parseMemoryFields(text));
  if (!usage.empty()) {
    // "... (N%)" with N at most 100: what is available is clamped to the total.
    size_t open = usage.rfind('(');
    FUZZ_CHECK(open != std::string::npos && usage.ends_with("%)"));
    FUZZ_CHECK(sys::parseDecimal(std::string_view(usage).substr(open + 1, usage.size() - open - 3)) <= 100);
  }
  facts::formatSwapUsage(facts::parseMemoryFields(text));

  facts::defaultRouteInterface(text);
  facts::rootMountType(text);
  facts::loadavgValue(text);
  if (auto seconds = facts::parseUptimeSeconds(text)) facts::prettyDuration(*seconds);
  facts::formatHostModel(facts::firstLine(text), text, text);
  FUZZ_CHECK(data::dpkg::countStatusLines(text).installed <= size);
  FUZZ_CHECK(facts::countApkPackages(text) <= size);
  if (std::optional<facts::MountEntry> m = facts::parseMountinfoLine(text)) {
    FUZZ_CHECK(m->mountPoint.size() <= size && m->source.size() <= size);
  }
  FUZZ_CHECK(facts::unescapeMountPath(text).size() <= size);
  if (std::optional<facts::CpuTimes> t = facts::parseCpuTimes(text)) {
    FUZZ_CHECK(t->idle <= t->total);
    FUZZ_CHECK(facts::cpuUsagePercent({}, *t).value_or(0) <= 100);
  }
  facts::highestCpuMHz(text);
  FUZZ_CHECK(facts::shellVersionIn(text).size() <= size);
  FUZZ_CHECK(facts::gnomeShellVersion(text).value_or("").size() <= size);
  FUZZ_CHECK(facts::xfceVersion(text).value_or("").size() <= size);
  size_t records = 0;
  data::dpkg::Stanzas stanzas([&](const data::dpkg::Record& r) { records += r.key.empty() ? 2 : 1; });
  sys::forEachSplit(text, '\n', [&](std::string_view line) { stanzas.line(line); });
  stanzas.end();
  FUZZ_CHECK(records <= size);  // one at most per stanza, and never one without a name
  return 0;
}
