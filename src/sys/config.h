// The environment, where the configuration files live, and the step that makes a default one when it is missing.
#pragma once

#include <string>
#include <string_view>

#include "sys/error.h"

namespace sys {

/// The value of the environment variable name, empty when unset.
std::string_view envOrEmpty(const char* name);
/// The value of HOME, empty when unset.
std::string getHome();
/// Path of the configuration file name: HOME, then "/.config/fluffyscan/", then name.
std::string configFile(std::string_view name);
/// path without its last element.
std::string parentDir(const std::string& path);

/// What ensureDefaultFile found or did.
enum class DefaultFile {
  present,  ///< the file is there to be read
  made,     ///< it was absent, and this call made it
  unknown,  ///< whether it is there cannot be told (a loop of symbolic links, a folder that may not be searched)
  notMade,  ///< it was absent and could not be made
};

/// What ensureDefaultFile found or did, and why it failed.
struct DefaultFileResult {
  DefaultFile state = DefaultFile::present;
  Error failure;  ///< for unknown the stat's, for notMade that of the folder or the file that could not be made
};

/// Makes the folders of path and the file itself with content when it is absent; a file that is already there
/// (or that another run made meanwhile) is left alone.
DefaultFileResult ensureDefaultFile(const std::string& path, std::string_view content);

}  // namespace sys
