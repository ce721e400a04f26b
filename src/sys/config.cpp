#include "sys/config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "sys/files.h"
#include "sys/io.h"

namespace sys {

std::string_view envOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string getHome() { return std::string(envOrEmpty("HOME")); }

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
  // One look: the file is there, missing, or the question has no answer (a loop of symbolic links, a folder that
  // may not be searched), and such a file can be neither read nor made. Its folder is looked at only when the
  // file is missing.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return DefaultFile::present;
  if (const int error = errno; error != ENOENT && error != ENOTDIR) {
    err("could not read the config file: " + Error{"stat", error, path}.describe() + "\n");
    return DefaultFile::failed;
  }
  const std::string dir = parentDir(path);
  Error dirFailure;
  if (!pathExists(dir)) dirFailure = makeDirs(dir);
  Error failure = createNewFile(path, content);
  if (!failure) {
    err(message);
    return DefaultFile::made;
  }
  // Another run made the file since we looked: it is whole, so use it.
  if (failure.error == EEXIST) return DefaultFile::present;
  // A folder that could not be made is why there is no place for the file.
  if (dirFailure && failure.error == ENOENT) failure = dirFailure;
  err("could not create the default config file: " + failure.describe() + "\n");
  return DefaultFile::failed;
}

std::optional<std::string> loadOrCreate(const std::string& path, std::string_view content, std::string_view message) {
  if (ensureDefaultFile(path, content, message) != DefaultFile::present) return std::nullopt;
  return readFileOrEmpty(path);
}

}  // namespace sys
