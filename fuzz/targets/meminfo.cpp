// meminfo text, as the probe sees it: a 1024-byte buffer of the data followed by zero bytes.
#include <charconv>
#include <cstring>
#include <string>

#include "app/memory.h"
#include "check.h"

namespace {

void checkNumber(const std::string& s) {
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  FUZZ_CHECK(ec == std::errc() && ptr == s.data() + s.size());
}

void check(std::string_view text) {
  app::MemoryInfo m = app::parseMeminfo(text);
  checkNumber(app::formatMemory(m, true));
  checkNumber(app::formatMemory(m, false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(fuzz::asText(data, size));
  char buf[1024] = {};
  std::memcpy(buf, data, size < sizeof buf ? size : sizeof buf);
  check(std::string_view(buf, sizeof buf));
  return 0;
}
