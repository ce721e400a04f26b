// os-release text: the variables the program asks for, and the first key the text itself defines.
#include <string>

#include "check.h"
#include "facts/distro.h"
#include "sys/text.h"

namespace {

void check(std::string_view text, std::string_view var) {
  std::string_view v = facts::parseOsReleaseVariable(text, var);
  FUZZ_CHECK(fuzz::within(v, text));
  FUZZ_CHECK(!v.starts_with('"') && !v.ends_with('"'));
  FUZZ_CHECK(v.find('\n') == std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  check(text, "ID");
  check(text, "PRETTY_NAME");
  check(text, "");
  size_t eq = text.find('=');
  size_t nl = text.find('\n');
  if (eq != std::string_view::npos && eq < nl) check(text, sys::trimSpace(text.substr(0, eq)));
  return 0;
}
