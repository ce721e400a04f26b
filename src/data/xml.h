// XML settings files (Openbox's rc.xml, xfconf's channels, gnome-version.xml) as a tree of elements, parsed by
// expat, the field's own XML parser. Pure: text in, a tree out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace data::xml {

/// One element: its name (namespace prefix and all, as written), attributes, text and child elements.
struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  ///< the character data directly inside it, entities decoded, pieces joined
  std::vector<Element> children;

  /// The first child element named wanted; nothing when there is none.
  const Element* child(std::string_view wanted) const;
  /// The value of the attribute named wanted; nothing when it is not there.
  std::optional<std::string_view> attribute(std::string_view wanted) const;
};

/// Settings files hold a few hundred elements; a document past these is not read.
inline constexpr size_t kMaxElements = 100000;
inline constexpr size_t kMaxDepth = 64;

/// The root element of text; nothing when it is not well-formed XML, declares a document type (whose
/// entities could make a small file large), or passes the bounds above.
std::optional<Element> parse(std::string_view text);

}  // namespace data::xml
