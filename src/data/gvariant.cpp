#include "data/gvariant.h"

#include <algorithm>
#include <cstdint>

namespace data::gvariant {

namespace {

// The settings' types are a few characters long ("(s(ya{sv}))"); a longer one only comes from a crafted file.
constexpr size_t kMaxType = 255;
constexpr int kMaxDepth = 32;
constexpr size_t npos = std::string_view::npos;

// Where the one whole type that starts at at ends; npos when there is none.
size_t typeEnd(std::string_view type, size_t at, int depth) {
  if (at >= type.size() || depth > kMaxDepth) return npos;
  switch (type[at]) {
    case 'b':
    case 'y':
    case 'n':
    case 'q':
    case 'i':
    case 'u':
    case 'x':
    case 't':
    case 'h':
    case 'd':
    case 's':
    case 'o':
    case 'g':
    case 'v':
      return at + 1;
    case 'a':
    case 'm':
      return typeEnd(type, at + 1, depth + 1);
    case '(':
      for (++at; at < type.size() && type[at] != ')';) {
        at = typeEnd(type, at, depth + 1);
        if (at == npos) return npos;
      }
      return at < type.size() ? at + 1 : npos;
    case '{': {
      // A basic key, then any value.
      if (at + 1 >= type.size() || std::string_view("bynqiuxthdsog").find(type[at + 1]) == npos) return npos;
      const size_t end = typeEnd(type, at + 2, depth + 1);
      return end != npos && end < type.size() && type[end] == '}' ? end + 1 : npos;
    }
    default:
      return npos;
  }
}

bool wholeType(std::string_view type) { return !type.empty() && typeEnd(type, 0, 0) == type.size(); }

// The member types of a tuple or dictionary entry type.
std::vector<std::string_view> memberTypes(std::string_view type) {
  std::vector<std::string_view> types;
  for (size_t at = 1; at + 1 < type.size();) {
    const size_t end = typeEnd(type, at, 1);
    types.push_back(type.substr(at, end - at));
    at = end;
  }
  return types;
}

struct Layout {
  size_t alignment = 1;
  size_t fixedSize = 0;  // 0: the size varies
};

size_t alignUp(size_t at, size_t alignment) { return (at + alignment - 1) / alignment * alignment; }

// The alignment and fixed size of one whole type.
Layout layout(std::string_view type) {
  switch (type[0]) {
    case 'b':
    case 'y':
      return {1, 1};
    case 'n':
    case 'q':
      return {2, 2};
    case 'i':
    case 'u':
    case 'h':
      return {4, 4};
    case 'x':
    case 't':
    case 'd':
      return {8, 8};
    case 'v':
      return {8, 0};
    case 'a':
    case 'm':
      return {layout(type.substr(1)).alignment, 0};
    case '(':
    case '{': {
      Layout tuple;
      size_t end = 0;
      bool fixed = true;
      for (std::string_view member : memberTypes(type)) {
        const Layout m = layout(member);
        tuple.alignment = std::max(tuple.alignment, m.alignment);
        fixed = fixed && m.fixedSize != 0;
        end = alignUp(end, m.alignment) + m.fixedSize;
      }
      // The unit type () takes one byte.
      if (fixed) tuple.fixedSize = end == 0 ? 1 : alignUp(end, tuple.alignment);
      return tuple;
    }
    default:
      return {1, 0};  // s, o, g
  }
}

// The width of the framing offsets in a container of size bytes.
size_t offsetSize(size_t size) {
  if (size == 0) return 0;
  if (size <= 0xff) return 1;
  if (size <= 0xffff) return 2;
  if (size <= 0xffffffff) return 4;
  return 8;
}

uint64_t readOffset(std::string_view bytes, size_t at, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= uint64_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
  return v;
}

// Calls visit with each element of an array of elements of varying size, in order, until it returns true;
// false when the array is malformed before then (another type, framing offsets that lead outside it).
template <typename Visit>
bool forEachElement(const Value& array, Visit visit) {
  const std::string_view type = array.type;
  if (type.size() > kMaxType || !wholeType(type) || type[0] != 'a') return false;
  const std::string_view elementType = type.substr(1);
  const Layout element = layout(elementType);
  if (element.fixedSize != 0) return false;
  const size_t size = array.bytes.size();
  if (size == 0) return true;
  // The last framing offset is where the table of every element's end starts.
  const size_t width = offsetSize(size);
  const uint64_t table = readOffset(array.bytes, size - width, width);
  if (table > size || (size - table) % width != 0) return false;
  size_t end = 0;
  for (size_t at = static_cast<size_t>(table); at < size; at += width) {
    const size_t start = alignUp(end, element.alignment);
    const uint64_t next = readOffset(array.bytes, at, width);
    if (next > table || start > next) return false;
    end = static_cast<size_t>(next);
    if (visit(Value{elementType, array.bytes.substr(start, end - start)})) return true;
  }
  return true;
}

}  // namespace

std::optional<Value> unpackVariant(std::string_view variant) {
  const size_t nul = variant.rfind('\0');
  if (nul == npos || variant.size() - nul - 1 > kMaxType) return std::nullopt;
  Value v{variant.substr(nul + 1), variant.substr(0, nul)};
  if (!wholeType(v.type)) return std::nullopt;
  return v;
}

std::optional<std::string> text(const Value& value) {
  std::string_view bytes = value.bytes;
  if (value.type != "s" || bytes.empty() || bytes.back() != '\0') return std::nullopt;
  bytes.remove_suffix(1);
  if (bytes.find('\0') != npos) return std::nullopt;
  return std::string(bytes);
}

std::optional<std::vector<Value>> members(const Value& value) {
  if (value.type.size() > kMaxType || !wholeType(value.type) || (value.type[0] != '(' && value.type[0] != '{'))
    return std::nullopt;
  const std::vector<std::string_view> types = memberTypes(value.type);
  const size_t size = value.bytes.size();
  if (const size_t fixed = layout(value.type).fixedSize; fixed != 0 && size != fixed) return std::nullopt;
  // Every member of varying size but the last ends where a framing offset says; the offsets fill the end of
  // the value, the first member's last.
  const size_t width = offsetSize(size);
  size_t framed = 0;
  for (size_t i = 0; i + 1 < types.size(); ++i) framed += layout(types[i]).fixedSize == 0 ? 1 : 0;
  if (framed * width > size) return std::nullopt;
  const size_t limit = size - framed * width;
  std::vector<Value> out;
  size_t end = 0, offsetsRead = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    const Layout m = layout(types[i]);
    const size_t start = alignUp(end, m.alignment);
    if (m.fixedSize != 0) {
      end = start + m.fixedSize;
    } else if (i + 1 == types.size()) {
      end = limit;
    } else {
      ++offsetsRead;
      const uint64_t offset = readOffset(value.bytes, size - offsetsRead * width, width);
      end = offset > limit ? limit + 1 : static_cast<size_t>(offset);
    }
    if (start > end || end > limit) return std::nullopt;
    out.push_back({types[i], value.bytes.substr(start, end - start)});
  }
  return out;
}

std::optional<bool> boolean(const Value& value) {
  if (value.type != "b" || value.bytes.size() != 1) return std::nullopt;
  return value.bytes[0] != '\0';
}

std::optional<std::vector<std::string>> strings(const Value& value) {
  if (value.type != "as") return std::nullopt;
  std::vector<std::string> out;
  bool whole = true;
  const bool framed = forEachElement(value, [&](const Value& element) {
    std::optional<std::string> s = text(element);
    if (s) out.push_back(std::move(*s));
    whole = s.has_value();
    return !whole;
  });
  if (!framed || !whole) return std::nullopt;
  return out;
}

std::optional<Value> lookUp(const Value& dictionary, std::string_view key) {
  if (!dictionary.type.starts_with("a{s")) return std::nullopt;
  std::optional<Value> found;
  forEachElement(dictionary, [&](const Value& entryValue) {
    std::optional<std::vector<Value>> entry = members(entryValue);
    if (!entry) return true;
    if (text((*entry)[0]) == key) found = (*entry)[1];
    return found.has_value();
  });
  return found;
}

}  // namespace data::gvariant
