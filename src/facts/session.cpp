#include "facts/session.h"

#include <cstdlib>

#include "facts/context.h"
#include "sys/config.h"

namespace facts {

std::string localeValue(std::string_view lcAll, std::string_view lang) {
  if (!lcAll.empty()) return std::string(lcAll);
  if (!lang.empty()) return std::string(lang);
  return "C";
}

std::string desktopValue(std::string_view currentDesktop, std::string_view sessionDesktop,
                         std::string_view desktopSession) {
  currentDesktop = currentDesktop.substr(0, currentDesktop.find(':'));
  for (std::string_view v : {currentDesktop, sessionDesktop, desktopSession})
    if (!v.empty()) return std::string(v);
  return {};
}

std::string getShell() { return std::string(sys::envOrEmpty("SHELL")); }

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

std::string init(Context& context) { return context.firstLine("/proc/1/comm").value_or(""); }

}  // namespace facts
