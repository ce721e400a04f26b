// A JSON text writer (RFC 8259) that appends to a string: no tree is built, values go out in the order they
// are written. Commas are placed by the writer; nesting is the caller's to balance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace sys {

class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  /// The name of the next member of an object; the value written next belongs to it.
  JsonWriter& key(std::string_view name);
  /// Any bytes: control characters, '"' and '\' escaped, ill-formed UTF-8 replaced by U+FFFD.
  JsonWriter& string(std::string_view text);
  JsonWriter& integer(int64_t value);
  JsonWriter& unsignedInteger(uint64_t value);
  /// The shortest text that reads back as value; NaN and the infinities, which JSON cannot hold, as null.
  JsonWriter& number(double value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void separate();
  std::string out_;
  bool needComma_ = false;
};

/// Appends text to out as a JSON string, quotes included.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace sys
