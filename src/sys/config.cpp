#include "sys/config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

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

DefaultFileResult ensureDefaultFile(const std::string& path, std::string_view content) {
  // One look: the file is there, missing, or the question has no answer (a loop of symbolic links, a folder that
  // may not be searched), and such a file can be neither read nor made. Its folder is looked at only when the
  // file is missing.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return {};
  if (const int error = errno; error != ENOENT && error != ENOTDIR)
    return {DefaultFile::unknown, {"stat", error, path}};
  const std::string dir = parentDir(path);
  Error dirFailure;
  if (!pathExists(dir)) dirFailure = makeDirs(dir);
  Error failure = createNewFile(path, content);
  if (!failure) return {DefaultFile::made, {}};
  // Another run made the file since we looked: it is whole, so use it.
  if (failure.error == EEXIST) return {};
  // A folder that could not be made is why there is no place for the file.
  if (dirFailure && failure.error == ENOENT) failure = dirFailure;
  return {DefaultFile::notMade, std::move(failure)};
}

}  // namespace sys
