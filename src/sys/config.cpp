#include "sys/config.h"

#include <cstdlib>

#include "sys/io.h"

namespace sys {

std::string getHome() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

std::string configFile(std::string_view name) {
  std::string path = getHome();
  path.append("/.config/fluffyscan/").append(name);
  return path;
}

std::string parentDir(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

DefaultFile ensureDefaultFile(const std::string& path, std::string_view content, std::string_view message) {
  const std::string dir = parentDir(path);
  const bool fileExists = pathExists(path);
  const bool dirExists = pathExists(dir);
  if (!dirExists) makeDirs(dir);
  if (fileExists) return DefaultFile::present;
  if (IoError failure = createNewFile(path, content); failure) {
    err("could not create the default config file: " + describeError(failure.op, path, failure.error) + "\n");
    return DefaultFile::failed;
  }
  err(message);
  return DefaultFile::made;
}

}  // namespace sys
