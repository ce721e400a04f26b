// KDE's settings of any text, as KConfig reads them, the text applied twice as a cascade: decoding never
// lengthens a value, and an expansion ends.
#include "data/kconfig.h"

#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  auto environment = [](std::string_view name) -> std::optional<std::string> {
    if (name == "HOME") return std::string("/home/ann");
    return std::nullopt;
  };
  data::kconfig::Cascade config;
  config.apply(text, environment);
  config.apply(text, environment);
  for (auto [group, key] : {std::pair{"General", "widgetStyle"}, {"General", "font"}, {"Icons", "Theme"}}) {
    if (std::optional<std::string> v = config.value(group, key)) FUZZ_CHECK(v->size() <= size * 16);
  }
  FUZZ_CHECK(data::kconfig::unescape(text).size() <= size);
  data::kconfig::expand(text, environment);
  return 0;
}
