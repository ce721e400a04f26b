#include "facts/distro.h"

#include "sys/error.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

std::string_view parseOsReleaseVariable(std::string_view text, std::string_view varname) {
  std::string_view value;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    if (sys::trimSpace(line.substr(0, eq)) == varname) value = sys::trimSpace(line.substr(eq + 1));
  });
  return sys::trimChar(value, '"');
}

std::string GetDistroVariable(std::string_view varname) {
  sys::ReadResult r = sys::readFile(kOsRelease);
  if (!r.ok()) throw sys::EndRun{"Error: " + r.failure.describe() + "\n"};
  return std::string(parseOsReleaseVariable(r.data, varname));
}

std::string GetDistro() { return GetDistroVariable("PRETTY_NAME"); }

}  // namespace facts
