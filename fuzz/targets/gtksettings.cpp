// GTK's settings.ini of any text, as GKeyFile reads it: a setting found is a key of the text, and its value
// never longer than the text.
#include "check.h"
#include "facts/appearance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  if (auto settings = facts::gtkSettings(text)) {
    for (const auto& [key, value] : *settings) {
      FUZZ_CHECK(!key.empty() && text.find(key) != std::string_view::npos);
      FUZZ_CHECK(value.size() <= size);
    }
  }
  facts::qtFont(text);
  return 0;
}
