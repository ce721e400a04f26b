#include "data/gvdb.h"

#include <cstdint>
#include <cstring>

#include "data/gvariant.h"

namespace data::gvdb {

namespace {

constexpr size_t kHeaderSize = 24;  // signature, version, options, root pointer
constexpr size_t kItemSize = 24;    // hash, parent, key start, key size, type, unused, value pointer
constexpr uint32_t kNoParent = 0xffffffff;
// Keys are paths of a few dozen bytes; a longer chain of parents only comes from a crafted file.
constexpr int kMaxDepth = 64;

uint32_t le32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
  return v;
}
uint16_t le16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// The bytes start..end of file; nothing when they are not all inside it.
std::optional<std::string_view> region(std::string_view file, uint32_t start, uint32_t end) {
  if (start > end || end > file.size()) return std::nullopt;
  return file.substr(start, end - start);
}

// GVDB's hash of a key: djb's, over the bytes taken as signed chars.
uint32_t hash(std::string_view key) {
  uint32_t h = 5381;
  for (char c : key) h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  return h;
}

}  // namespace

struct Table::Item {
  uint32_t index = 0;
  char type = 0;
  std::string_view value;  // where the item's pointer leads
};

Table::Table(std::string_view file, std::string_view table) : file_(file) {
  if (table.size() < 8) return;
  const uint32_t bloomWords = le32(table, 0) & ((1u << 27) - 1);
  const uint32_t buckets = le32(table, 4);
  const uint64_t front = 8 + (uint64_t{bloomWords} + buckets) * 4;
  if (front > table.size()) return;
  bucketCount_ = buckets;
  buckets_ = table.substr(8 + size_t{bloomWords} * 4, size_t{buckets} * 4);
  items_ = table.substr(static_cast<size_t>(front));
  itemCount_ = static_cast<uint32_t>(items_.size() / kItemSize);
  ok_ = true;
}

std::optional<Table> Table::open(std::string_view file) {
  // The signature in this byte order or the other: the tables are little-endian either way, only the values
  // are not; strings are the same in both.
  if (file.size() < kHeaderSize) return std::nullopt;
  const std::string_view signature = file.substr(0, 8);
  if (signature != "GVariant" && signature != "raVGtnai") return std::nullopt;
  std::optional<std::string_view> root = region(file, le32(file, 16), le32(file, 20));
  if (!root) return std::nullopt;
  Table t(file, *root);
  if (!t.ok_) return std::nullopt;
  return t;
}

bool Table::nameIs(uint32_t index, std::string_view key, int depth) const {
  // An item's key is the last part of the name, its parent's name the part before it.
  const size_t at = size_t{index} * kItemSize;
  std::optional<std::string_view> part =
      region(file_, le32(items_, at + 8), le32(items_, at + 8) + le16(items_, at + 12));
  if (!part || part->size() > key.size() || !key.ends_with(*part)) return false;
  key.remove_suffix(part->size());
  const uint32_t parent = le32(items_, at + 4);
  if (parent == kNoParent) return key.empty();
  if (parent >= itemCount_ || part->empty() || depth >= kMaxDepth) return false;
  return nameIs(parent, key, depth + 1);
}

std::optional<Table::Item> Table::find(std::string_view key, char type) const {
  if (!ok_ || bucketCount_ == 0 || itemCount_ == 0) return std::nullopt;
  const uint32_t h = hash(key);
  const uint32_t bucket = h % bucketCount_;
  uint32_t index = le32(buckets_, size_t{bucket} * 4);
  const uint32_t last = bucket + 1 < bucketCount_ ? le32(buckets_, size_t{bucket + 1} * 4) : itemCount_;
  for (; index < last && index < itemCount_; ++index) {
    const size_t at = size_t{index} * kItemSize;
    if (le32(items_, at) != h || !nameIs(index, key, 0)) continue;
    const char itemType = items_[at + 14];
    if (type != 0 && itemType != type) return std::nullopt;
    std::optional<std::string_view> value = region(file_, le32(items_, at + 16), le32(items_, at + 20));
    if (!value) return std::nullopt;
    return Item{index, itemType, *value};
  }
  return std::nullopt;
}

std::optional<std::string_view> Table::value(std::string_view key) const {
  std::optional<Item> item = find(key, 'v');
  if (!item) return std::nullopt;
  return item->value;
}

std::optional<Table> Table::table(std::string_view key) const {
  std::optional<Item> item = find(key, 'H');
  if (!item) return std::nullopt;
  Table t(file_, item->value);
  if (!t.ok_) return std::nullopt;
  return t;
}

bool Table::has(std::string_view key) const { return find(key, 0).has_value(); }

std::optional<std::string> variantString(std::string_view variant) {
  std::optional<gvariant::Value> value = gvariant::unpackVariant(variant);
  return value ? gvariant::text(*value) : std::nullopt;
}

std::optional<gvariant::Value> schemaDefault(std::string_view variant, std::span<const std::string_view> desktops) {
  std::optional<gvariant::Value> key = gvariant::unpackVariant(variant);
  std::optional<std::vector<gvariant::Value>> parts = key ? gvariant::members(*key) : std::nullopt;
  if (!parts || parts->empty()) return std::nullopt;
  // The extensions after the default: (y, data), one of them ('d', the desktops' own defaults).
  std::optional<gvariant::Value> perDesktop;
  for (size_t i = 1; i < parts->size() && !perDesktop; ++i) {
    const gvariant::Value& extension = (*parts)[i];
    if (!extension.type.starts_with("(y")) continue;
    std::optional<std::vector<gvariant::Value>> code = gvariant::members(extension);
    if (code && code->size() == 2 && (*code)[0].bytes == "d" && (*code)[1].type == "a{sv}") perDesktop = (*code)[1];
  }
  if (perDesktop) {
    for (std::string_view desktop : desktops) {
      std::optional<gvariant::Value> own = gvariant::lookUp(*perDesktop, desktop);
      if (!own) continue;
      return gvariant::unpackVariant(own->bytes);
    }
  }
  return parts->front();
}

}  // namespace data::gvdb
