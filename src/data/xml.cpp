/*
 * Turns XML text into a tree of elements while expat calls back for its tags and text. The
 * callbacks share one Builder: a start tag adds an element and pushes it on the stack of open
 * ones, text goes to the innermost, an end tag pops it. Passing a bound or meeting a document type
 * stops the parser, and parse then returns nothing rather than a partial tree.
 */
#include "data/xml.h"

#include <expat.h>

#include <memory>

namespace data::xml {

namespace {

struct Builder {
  XML_Parser parser = nullptr;
  Element root;
  std::vector<Element*> open;  // the elements not yet closed, innermost last
  size_t elements = 0;
  bool failed = false;

  void stop() {
    failed = true;
    XML_StopParser(parser, XML_FALSE);
  }
};

void startElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* b = static_cast<Builder*>(data);
  if (++b->elements > kMaxElements || b->open.size() >= kMaxDepth) return b->stop();
  Element* e = &b->root;
  if (!b->open.empty()) {
    // Growing this vector may move the closed siblings in it, but open holds no pointers to those,
    // so the stack stays valid.
    b->open.back()->children.emplace_back();
    e = &b->open.back()->children.back();
  }
  e->name = name;
  for (size_t i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
    e->attributes.emplace_back(attributes[i], attributes[i + 1]);
  }
  b->open.push_back(e);
}

void endElement(void* data, const XML_Char*) { static_cast<Builder*>(data)->open.pop_back(); }

void characters(void* data, const XML_Char* text, int length) {
  auto* b = static_cast<Builder*>(data);
  if (!b->open.empty()) b->open.back()->text.append(text, static_cast<size_t>(length));
}

// A document type may declare entities that expand past any bound: such a file is not a settings file.
void doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  static_cast<Builder*>(data)->stop();
}

}  // namespace

const Element* Element::child(std::string_view wanted) const {
  for (const Element& c : children) {
    if (c.name == wanted) return &c;
  }
  return nullptr;
}

// The view points into this element's own string, so it must not outlive the element or a change
// to its attributes.
std::optional<std::string_view> Element::attribute(std::string_view wanted) const {
  for (const auto& [name, value] : attributes) {
    if (name == wanted) return value;
  }
  return std::nullopt;
}

std::optional<Element> parse(std::string_view text) {
  // XML_Parse takes the length as an int; this bound of 1 GiB keeps the cast below from
  // overflowing.
  if (text.size() > size_t{1} << 30) return std::nullopt;
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
  if (!parser) return std::nullopt;
  Builder b;
  b.parser = parser.get();
  XML_SetUserData(parser.get(), &b);
  XML_SetElementHandler(parser.get(), startElement, endElement);
  XML_SetCharacterDataHandler(parser.get(), characters);
  XML_SetStartDoctypeDeclHandler(parser.get(), doctype);
  const XML_Status status = XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE);
  if (status != XML_STATUS_OK || b.failed || b.elements == 0) return std::nullopt;
  return std::move(b.root);
}

}  // namespace data::xml
