// XML settings files of any bytes, as rc.xml, xfconf channels and gnome-version.xml: the tree stays within its
// bounds, holds no more text than the file, and each lookup over it ends.
#include "data/xml.h"

#include "check.h"
#include "facts/desktopinfo.h"

namespace {

size_t textIn(const data::xml::Element& e, size_t depth, size_t& elements) {
  FUZZ_CHECK(depth <= data::xml::kMaxDepth);
  ++elements;
  size_t n = e.text.size();
  for (const data::xml::Element& c : e.children) n += textIn(c, depth + 1, elements);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  if (std::optional<data::xml::Element> root = data::xml::parse(text)) {
    size_t elements = 0;
    // An entity or a character reference is never longer than what it stands for.
    FUZZ_CHECK(textIn(*root, 1, elements) <= size);
    FUZZ_CHECK(elements <= data::xml::kMaxElements);
  }
  facts::openboxTheme(text);
  facts::xfconfValue(text, "/general/theme");
  facts::gnomeVersion(text);
  return 0;
}
