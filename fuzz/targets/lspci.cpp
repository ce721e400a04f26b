// lspci -v output: the graphics adapter names.
#include <string>

#include "check.h"
#include "facts/gpu.h"

// Passes the text through parseGPUs and formatGPUs: the result stays on one line, no longer than
// the input, and is empty without "VGA".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  const std::string gpus = facts::formatGPUs(facts::parseGPUs(text));
  FUZZ_CHECK(gpus.size() <= text.size());
  FUZZ_CHECK(gpus.find('\n') == std::string::npos);
  if (text.find("VGA") == std::string_view::npos) FUZZ_CHECK(gpus.empty());
  return 0;
}
