/*
 * Writes values into the JSON report so that an empty text or unknown count becomes null, while a
 * zero count and an empty list stay as they are.
 */
#include "facts/fact.h"

namespace facts {

void jsonText(sys::JsonWriter& w, std::string_view value) {
  if (value.empty()) {
    w.null();
  } else {
    w.string(value);
  }
}

void jsonCount(sys::JsonWriter& w, const std::optional<uint64_t>& count) {
  if (count) {
    w.unsignedInteger(*count);
  } else {
    w.null();
  }
}

void jsonTexts(sys::JsonWriter& w, const std::vector<std::string>& texts) {
  w.beginArray();
  for (const std::string& t : texts) w.string(t);
  w.endArray();
}

}  // namespace facts
