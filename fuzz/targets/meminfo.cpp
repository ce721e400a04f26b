// meminfo text as the memory keywords see it: whole, and as its first 1024 bytes followed by zero bytes.
#include <charconv>
#include <string>

#include "check.h"
#include "facts/memory.h"

namespace {

void checkNumber(const std::string& s) {
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  FUZZ_CHECK(ec == std::errc() && ptr == s.data() + s.size());
}

void check(const facts::MemoryInfo& m) {
  for (bool used : {true, false}) {
    const std::string shown = facts::formatMemory(m, used);
    checkNumber(shown);
    // The figure in bytes, where there is one, is the one shown in MiB.
    if (auto bytes = facts::memoryBytes(m, used)) FUZZ_CHECK(std::to_string(*bytes / (1024 * 1024)) == shown);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  check(facts::parseMeminfo(text));
  check(facts::parseMeminfoHead(text));
  return 0;
}
