// GVariant's serialised form, as far as the settings files need it: strings, booleans, variants, tuples,
// dictionary entries, arrays of strings and dictionaries of string keys. A pure reader over the bytes: every value
// found lies inside them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data::gvariant {

/// A serialised value and its type string ("s", "(sa{sv})", ...).
struct Value {
  std::string_view type, bytes;
};

/// The value a serialised variant ('v') holds: its bytes, a NUL, then its type; nothing when there is no NUL or
/// the type is not one whole type.
std::optional<Value> unpackVariant(std::string_view variant);
/// The text of a string ('s'): its bytes and one NUL, no other NUL among them; nothing for another type.
std::optional<std::string> text(const Value& value);
/// A boolean ('b'): its one byte, true when it is not zero, as GLib reads it; nothing for another type or size.
std::optional<bool> boolean(const Value& value);
/// The elements of an array of strings ('as'), in order; nothing for another type, framing offsets that lead
/// outside the value, or an element that is no string.
std::optional<std::vector<std::string>> strings(const Value& value);
/// The members of a tuple or a dictionary entry, in order; nothing for another type, or framing offsets that
/// lead outside the value.
std::optional<std::vector<Value>> members(const Value& value);
/// The value of the first entry named key in a dictionary of string keys (a{s...}); nothing when there is
/// none, or its framing offsets lead outside it before one is found.
std::optional<Value> lookUp(const Value& dictionary, std::string_view key);

}  // namespace data::gvariant
