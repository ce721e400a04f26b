// An _XSETTINGS_SETTINGS property of any bytes: the settings found fit in it, each name and value inside it.
#include "check.h"
#include "facts/x11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::asText(data, size);
  if (std::optional<std::vector<facts::XSetting>> settings = facts::parseXSettings(bytes)) {
    size_t total = 12;
    for (const facts::XSetting& s : *settings) {
      // A text setting takes 12 bytes beside its name and value.
      total += 12 + s.name.size() + s.value.size();
      FUZZ_CHECK(bytes.find(s.name) != std::string_view::npos);
      FUZZ_CHECK(bytes.find(s.value) != std::string_view::npos);
    }
    FUZZ_CHECK(total <= size);
  }
  return 0;
}
