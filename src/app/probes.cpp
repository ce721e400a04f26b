/*
 * Gathers user, host and graphics names from outside programs, and shell and terminal names from
 * the environment. Nothing is kept between calls, so each one asks again. The two parse functions
 * work on text alone and need no program run.
 */
#include "app/probes.h"

#include <cstdlib>

#include "sys/config.h"
#include "sys/spawn.h"
#include "sys/text.h"

namespace app {

std::string getUsername() { return sys::captureLine({"whoami"}); }

std::string getHostname() { return sys::captureLine({"uname", "-n"}); }

std::string getShell() { return std::string(sys::envOrEmpty("SHELL")); }

std::string getTerminal() {
  // Set but empty still wins over TERM.
  if (std::getenv("TERM_PROGRAM") != nullptr) return std::string(sys::envOrEmpty("TERM_PROGRAM"));
  return std::string(sys::envOrEmpty("TERM"));
}

std::vector<std::string> parseGPUList(std::string_view lspci) {
  if (lspci.ends_with('\n')) lspci.remove_suffix(1);
  std::vector<std::string> result;
  sys::forEachSplit(lspci, '\n', [&](std::string_view line) {
    if (line.find("VGA") == std::string_view::npos) return;
    size_t colon = line.find(": ");
    if (colon == std::string_view::npos) return;
    // The colon in "01:00.0 VGA compatible controller: Foo Bar (rev 01)" has no blank after it, so
    // the name starts after "controller: " and gives "Foo Bar".
    size_t start = colon + 2;
    size_t paren = line.find(" (", start);
    result.emplace_back(line.substr(start, paren == std::string_view::npos ? std::string_view::npos : paren - start));
  });
  return result;
}

std::string parseGPUs(std::string_view lspci) {
  std::string joined;
  // No separator: "A" and "B" give "AB".
  for (const std::string& name : parseGPUList(lspci)) joined += name;
  return joined;
}

std::string getGPU() { return parseGPUs(sys::captureOutput({"lspci", "-v"})); }

}  // namespace app
