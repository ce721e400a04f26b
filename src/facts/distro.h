// The distribution description, /etc/os-release.
#pragma once

#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// Where the distribution describes itself.
inline constexpr char kOsRelease[] = "/etc/os-release";

/// The value of varname in os-release text: the last line defining it wins, the value is everything after
/// the first "=", trimmed, with leading and trailing double quotes removed; empty when undefined.
std::string_view parseOsReleaseVariable(std::string_view text, std::string_view varname);

/// Reads varname from /etc/os-release as the context reads it (again at every call in the display); ends the
/// run when the file cannot be read.
std::string GetDistroVariable(Context& context, std::string_view varname);

/// The distro keyword: the distribution's PRETTY_NAME. A display of an unreadable os-release ends the run with
/// the failure on standard output; the JSON reports it on standard error and gives null.
struct Distro {
  struct Value {
    std::string prettyName;
    std::string failure;  ///< why os-release could not be read; empty when it was
  };
  static Value read(Context& context);
  static std::string display(const Value& value);
  static void json(const Value& value, sys::JsonWriter& w);
};

}  // namespace facts
