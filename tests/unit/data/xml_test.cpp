/*
 * Checks that a small XML document becomes a tree of elements with their attributes and decoded
 * text, and that malformed, over-deep or over-large input, or one with a document type, gives no
 * tree at all.
 */
#include "data/xml.h"

#include <gtest/gtest.h>

namespace data::xml {
namespace {

TEST(Xml, ElementsAttributesAndText) {
  std::optional<Element> root = parse(
      "<?xml version=\"1.0\"?>\n<!-- c -->\n<a xmlns=\"http://openbox.org/3.4/rc\" k='v &amp; w'>\n"
      "  <b>one</b><b>two</b>\n  <c><![CDATA[<raw>]]> &lt;x&gt; &#233;</c></a>\n");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "a");
  EXPECT_EQ(root->attribute("k"), "v & w");
  EXPECT_EQ(root->attribute("xmlns"), "http://openbox.org/3.4/rc") << "no namespace processing";
  EXPECT_EQ(root->attribute("missing"), std::nullopt);
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_EQ(root->child("b")->text, "one") << "the first of its name";
  // CDATA, entities and character references join into one text; 233 becomes the two UTF-8 bytes
  // c3 a9.
  EXPECT_EQ(root->child("c")->text, "<raw> <x> \xc3\xa9");
  EXPECT_EQ(root->child("d"), nullptr);
  // An element's text is made of its own pieces, here the blanks before b and before c, without
  // the text of its children.
  EXPECT_EQ(root->text, "\n  \n  ");
}

TEST(Xml, WhatIsNotReadAtAll) {
  EXPECT_EQ(parse(""), std::nullopt);
  EXPECT_EQ(parse("<a><b></a>"), std::nullopt) << "not well-formed";
  EXPECT_EQ(parse("<a/><b/>"), std::nullopt) << "two roots";
  EXPECT_EQ(parse("<!DOCTYPE a [<!ENTITY x \"xx\">]><a>&x;</a>"), std::nullopt) << "a document type";
  std::string deep;
  // Counting from 0 through kMaxDepth nests one level too many.
  for (size_t i = 0; i <= kMaxDepth; ++i) deep += "<a>";
  for (size_t i = 0; i <= kMaxDepth; ++i) deep += "</a>";
  EXPECT_EQ(parse(deep), std::nullopt) << "past the depth";
  // Cutting 3 characters in front and 4 behind, 7 in all, removes one pair of tags.
  EXPECT_TRUE(parse(deep.substr(3, deep.size() - 7))) << "at the depth";
  std::string many = "<r>";
  for (size_t i = 0; i < kMaxElements; ++i) many += "<e/>";
  // The root counts too, so kMaxElements children are one element too many.
  EXPECT_EQ(parse(many + "</r>"), std::nullopt) << "past the elements";
}

}  // namespace
}  // namespace data::xml
