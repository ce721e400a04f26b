/*
 * Finds the folders that hold settings files, and reads such a file whole or not at all.
 */
#include "facts/settings_files.h"

#include "sys/config.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

std::optional<std::string> readWholeFile(const std::string& path, size_t limit) {
  // Asking for one byte past limit tells the two cases apart: a file of exactly limit bytes
  // passes, a longer one is refused.
  sys::ReadResult r = sys::readKernelFileOf(path, sys::FileKind::regular, limit + 1);
  if (!r.ok() || r.data.size() > limit) return std::nullopt;
  return std::move(r.data);
}

std::vector<std::string> pathList(std::string_view value, std::string_view fallback) {
  std::vector<std::string> dirs;
  sys::forEachSplit(value.empty() ? fallback : value, ':', [&](std::string_view d) {
    if (!d.empty()) dirs.emplace_back(d);
  });
  return dirs;
}

std::string configHome() {
  std::string config(sys::envOrEmpty("XDG_CONFIG_HOME"));
  if (config.empty()) {
    const std::string home = sys::getHome();
    if (!home.empty()) config = home + "/.config";
  }
  return config;
}

}  // namespace facts
