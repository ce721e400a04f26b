/*
 * Builds JSON text by appending to one string, with needComma_ as the only other state. Values,
 * opening brackets and keys first go through separate(), which writes a comma when the flag is set
 * and then sets it; opening brackets and key() clear it again. Keys and string values share
 * appendJsonString for quoting and escaping.
 */
#include "sys/json.h"

#include <charconv>
#include <cmath>

#include "sys/utf8.h"

namespace sys {

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  while (!text.empty()) {
    auto c = static_cast<unsigned char>(text[0]);
    size_t used = 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else {
          // used spans the whole sequence, so an ill-formed one leaves a single replacement
          // character, however many bytes it covers.
          Utf8Sequence s = nextSequence(text);
          used = s.length;
          if (s.valid) {
            out.append(text.substr(0, used));
          } else {
            out += "\xEF\xBF\xBD";
          }
        }
    }
    text.remove_prefix(used);
  }
  out += '"';
}

void JsonWriter::separate() {
  if (needComma_) out_ += ',';
  needComma_ = true;
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  out_ += '{';
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out_ += '}';
  // Needed after an empty object, where the flag is still clear: without it [{},1] would come out
  // as [{}1].
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  out_ += '[';
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out_ += ']';
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  appendJsonString(out_, name);
  out_ += ':';
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  separate();
  appendJsonString(out_, text);
  return *this;
}

namespace {

template <typename T>
void appendNumber(std::string& out, T value) {
  // Holds the longest results, 20 characters for a 64-bit integer and 24 for a double, so to_chars
  // does not run out of room.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

}  // namespace

JsonWriter& JsonWriter::integer(int64_t value) {
  separate();
  appendNumber(out_, value);
  return *this;
}

JsonWriter& JsonWriter::unsignedInteger(uint64_t value) {
  separate();
  appendNumber(out_, value);
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  separate();
  if (std::isfinite(value)) {
    appendNumber(out_, value);
  } else {
    out_ += "null";
  }
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  separate();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

}  // namespace sys
