#include "facts/session.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "facts/context.h"
#include "sys/config.h"
#include "sys/spawn.h"

namespace facts {

std::string localeValue(std::string_view lcAll, std::string_view lang) {
  if (!lcAll.empty()) return std::string(lcAll);
  if (!lang.empty()) return std::string(lang);
  return "C";
}

std::string desktopValue(std::string_view currentDesktop, std::string_view sessionDesktop,
                         std::string_view desktopSession) {
  // Without a colon find gives npos and the whole text stays: "ubuntu:GNOME" becomes "ubuntu". A
  // leading colon leaves it empty, so the next variable is tried.
  currentDesktop = currentDesktop.substr(0, currentDesktop.find(':'));
  for (std::string_view v : {currentDesktop, sessionDesktop, desktopSession})
    if (!v.empty()) return std::string(v);
  return {};
}

std::string getShell() { return std::string(sys::envOrEmpty("SHELL")); }

std::string shellName(std::string_view programPath) {
  std::string path(programPath);
  // The program a link leads to names the shell: /bin/sh is dash or bash.
  if (std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free); real) {
    path = real.get();
  }
  return path.substr(path.rfind('/') + 1);
}

std::string shellVersionIn(std::string_view answer) {
  answer = answer.substr(0, answer.find('\n'));
  std::string found;
  sys::forEachSplit(answer, ' ', [&](std::string_view word) {
    if (!found.empty() || word.empty() || word[0] < '0' || word[0] > '9') return;
    word = word.substr(0, word.find_first_of("(,"));
    if (word.find('.') != std::string_view::npos) found = std::string(word);
  });
  return found;
}

bool shellWithoutVersion(std::string_view name) { return name == "dash" || name == "posh"; }

const std::string& Context::shellVersion() {
  if (!shellVersion_) {
    const std::string program = getShell();
    std::string shown;
    if (!program.empty()) {
      shown = shellName(program);
      if (!shellWithoutVersion(shown)) {
        // A shell keeps its version where only it reads it (bash puts it together from numbers as it starts):
        // it is asked, as the design's programs are, within their time limit.
        const std::string version = shellVersionIn(sys::captureOutput({program.c_str(), "--version"}));
        if (!version.empty()) shown += " " + version;
      }
    }
    shellVersion_ = std::move(shown);
  }
  return *shellVersion_;
}

std::string shellVersion(Context& context) { return context.shellVersion(); }

std::string getTerminal() {
  // Set but empty still wins over TERM.
  if (std::getenv("TERM_PROGRAM") != nullptr) return std::string(sys::envOrEmpty("TERM_PROGRAM"));
  return std::string(sys::envOrEmpty("TERM"));
}

std::string locale() { return localeValue(sys::envOrEmpty("LC_ALL"), sys::envOrEmpty("LANG")); }

std::string desktop() {
  return desktopValue(sys::envOrEmpty("XDG_CURRENT_DESKTOP"), sys::envOrEmpty("XDG_SESSION_DESKTOP"),
                      sys::envOrEmpty("DESKTOP_SESSION"));
}

// Process 1 is init; the kernel cuts comm to 15 characters.
std::string init(Context& context) { return context.firstLine("/proc/1/comm").value_or(""); }

}  // namespace facts
