// The distribution description, /etc/os-release.
#pragma once

#include <string>
#include <string_view>

namespace facts {

/// Where the distribution describes itself.
inline constexpr char kOsRelease[] = "/etc/os-release";

/// The value of varname in os-release text: the last line defining it wins, the value is everything after
/// the first "=", trimmed, with leading and trailing double quotes removed; empty when undefined.
std::string_view parseOsReleaseVariable(std::string_view text, std::string_view varname);

/// Reads varname from /etc/os-release on every call; ends the run when the file cannot be read.
std::string GetDistroVariable(std::string_view varname);

/// The distribution's PRETTY_NAME.
std::string GetDistro();

}  // namespace facts
