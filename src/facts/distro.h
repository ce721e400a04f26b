// The distribution description, /etc/os-release.
#pragma once

#include <string>
#include <string_view>

#include "facts/fact.h"
#include "sys/error.h"

namespace facts {

/// Where the distribution describes itself.
inline constexpr char kOsRelease[] = "/etc/os-release";

/// The value of varname in os-release text: the last line defining it wins, the value is everything after
/// the first "=", trimmed, with leading and trailing double quotes removed; empty when undefined.
std::string_view parseOsReleaseVariable(std::string_view text, std::string_view varname);

/// A variable of /etc/os-release, or why the file could not be read.
struct OsReleaseValue {
  std::string value;   ///< empty when the file does not define it, or cannot be read
  sys::Error failure;  ///< why the file could not be read
};

/// Reads varname from /etc/os-release as the context reads it (again at every call in the display).
OsReleaseValue GetDistroVariable(Context& context, std::string_view varname);

/// The distro keyword: the distribution's PRETTY_NAME, or why os-release could not be read (which ends the
/// display, and which the JSON report names on standard error: app decides); the JSON null then.
struct Distro {
  using Value = OsReleaseValue;
  static Value read(Context& context) { return GetDistroVariable(context, "PRETTY_NAME"); }
  static std::string display(const Value& value) { return value.value; }
  static void json(const Value& value, sys::JsonWriter& w);
  static const sys::Error& failure(const Value& value) { return value.failure; }
};

}  // namespace facts
