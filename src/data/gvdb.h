// GVDB, the hash-table file of GLib's settings: dconf's databases (~/.config/dconf/user, /etc/dconf/db/NAME)
// and the compiled schemas (gschemas.compiled). A pure reader over the file's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/gvariant.h"

namespace data::gvdb {

/// One hash table of a GVDB file: the root table, or one nested in it.
class Table {
 public:
  /// The root table of file; nothing when file is no GVDB file or its table runs past its end.
  static std::optional<Table> open(std::string_view file);

  /// The serialised GVariant a 'v' item named key holds: the value's bytes, a NUL and its type; nothing when
  /// there is no such item.
  std::optional<std::string_view> value(std::string_view key) const;
  /// The table an 'H' item named key leads to; nothing when there is none or it is malformed.
  std::optional<Table> table(std::string_view key) const;
  /// Whether an item of any type is named key.
  bool has(std::string_view key) const;

 private:
  Table(std::string_view file, std::string_view table);
  struct Item;
  std::optional<Item> find(std::string_view key, char type) const;
  bool nameIs(uint32_t index, std::string_view key, int depth) const;

  std::string_view file_;
  std::string_view buckets_, items_;
  uint32_t bucketCount_ = 0, itemCount_ = 0;
  bool ok_ = false;
};

/// The text of a serialised variant holding a string ('s'); nothing for any other type or a malformed one.
std::optional<std::string> variantString(std::string_view variant);
/// The default of a compiled schema's key as GSettings takes it: its value is a variant holding a tuple of the
/// default and the key's extensions, among them ('d', a{sv}) with the defaults of single desktops; the first of
/// desktops (as $XDG_CURRENT_DESKTOP lists them) that has one of its own gives it, else the plain default.
/// Nothing when the variant is malformed.
std::optional<gvariant::Value> schemaDefault(std::string_view variant, std::span<const std::string_view> desktops);

}  // namespace data::gvdb
