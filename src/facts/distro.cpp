/*
 * Picks one variable's value out of os-release text and hands it on as text or, when the file
 * could not be read, as the failure that the JSON turns into null.
 */
#include "facts/distro.h"

#include "facts/context.h"
#include "sys/error.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

std::string_view parseOsReleaseVariable(std::string_view text, std::string_view varname) {
  std::string_view value;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    // No early stop: a later definition overwrites an earlier one, even with an empty value.
    if (sys::trimSpace(line.substr(0, eq)) == varname) value = sys::trimSpace(line.substr(eq + 1));
  });
  return sys::trimChar(value, '"');
}

OsReleaseValue GetDistroVariable(Context& context, std::string_view varname) {
  const sys::ReadResult& r = context.osRelease();
  if (!r.ok()) return {{}, r.failure};
  return {std::string(parseOsReleaseVariable(r.data, varname)), {}};
}

void Distro::json(const Value& value, sys::JsonWriter& w) {
  if (value.failure) {
    w.null();
    return;
  }
  jsonText(w, value.value);
}

}  // namespace facts
