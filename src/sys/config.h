// The environment, where the configuration files live, and the step that makes a default one when it is missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
  made,     ///< it was absent, and this run made it and said so
  failed,   ///< it was absent and could not be made, or whether it is there cannot be told (a loop of
            ///< symbolic links, a folder that may not be searched); the failure line was written
};

/// Makes the folders of path and the file itself with content when it is absent, then writes message, or
/// the failure line, to standard error; a file that is already there is left alone. When it cannot be told
/// whether the file is there, the failure line says why ("could not read the config file: stat PATH: ...").
DefaultFile ensureDefaultFile(const std::string& path, std::string_view content, std::string_view message);

/// A configuration file's text (empty when it cannot be read); nothing when ensureDefaultFile found it absent
/// (or could not tell), so that this run does without it.
std::optional<std::string> loadOrCreate(const std::string& path, std::string_view content, std::string_view message);

}  // namespace sys
