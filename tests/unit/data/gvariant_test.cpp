/*
 * Checks the reader of GVariant's binary form against bytes that GLib produces while the tests
 * run, through a Python helper. A value pairs a type string with its bytes; members, unpackVariant
 * and lookUp take one apart into further values, and text, boolean and strings turn the innermost
 * ones into plain data. Hand-written bytes cover forms GLib would not write, where a reader is
 * expected to give nullopt and not a guess.
 */
#include "data/gvariant.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace data::gvariant {
namespace {

// The bytes GLib itself serialises each value to, one case a line.
std::vector<std::string> serialised(const std::vector<std::pair<std::string, std::string>>& values) {
  // FLUFFYSCAN_TEST_TOOLS must be defined as a string literal, since it is joined to its
  // neighbours when compiled.
  std::string command = "/usr/bin/python3 " FLUFFYSCAN_TEST_TOOLS "/gvariant_bytes.py";
  // The texts carry single quotes of their own, so the shell gets them in double quotes. A new
  // case must therefore not contain a double quote, a dollar sign, a backquote or a backslash,
  // which the shell would treat specially.
  for (const auto& [type, text] : values) command += " '" + type + "' \"" + text + "\"";
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  std::vector<std::string> out;
  if (pipe == nullptr) return out;
  std::string hex;
  // c is an int so that EOF stays distinct from a character.
  for (int c; (c = fgetc(pipe)) != EOF;) {
    if (c != '\n') {
      hex += static_cast<char>(c);
      continue;
    }
    std::string bytes;
    // Two hex digits make one byte, so "4100" gives an A and a NUL.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    out.push_back(bytes);
    hex.clear();
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  EXPECT_EQ(out.size(), values.size()) << command;
  // The tests index the result by case number. Filling it up to the expected size keeps that
  // within bounds after a failed run of the helper.
  out.resize(values.size());
  return out;
}

// The texts of a value's string members, "-" for a member that is no string.
std::string memberTexts(const Value& v) {
  std::optional<std::vector<Value>> parts = members(v);
  // Three outcomes stay apart: "(none)" for a value that has no members, "-" for a member that is
  // no string, and nothing between the bars for an empty string.
  if (!parts) return "(none)";
  std::string out;
  for (size_t i = 0; i < parts->size(); ++i) {
    if (i > 0) out += '|';
    out += text((*parts)[i]).value_or("-");
  }
  return out;
}

TEST(GVariant, TuplesAsGLibLaysThemOut) {
  struct Case {
    std::string type, text, members;
  };
  // Members are aligned and strings end with a NUL: in (sis), "one" takes bytes 0 to 3 and the
  // integer 4 to 7. The end of a string that is not the last member is kept in a framing offset
  // after the data, so the cases place strings before, between and after members of other types.
  const std::vector<Case> cases = {
      {"(s)", "('Adwaita',)", "Adwaita"},
      {"(ss)", "('a', 'bc')", "a|bc"},
      {"(sis)", "('one', 7, 'three')", "one|-|three"},
      {"(ysa{sv}s)", "(1, 'x', {'GNOME': <'G'>}, 'last')", "-|x|-|last"},
      {"(s(ys)s)", "('', (108, 'messages'), 'z')", "|-|z"},
      {"{sv}", "{'k', <'v'>}", "k|-"},
      {"(ia{sv})", "(5, @a{sv} {})", "-|-"},
      // Past 255 bytes the framing offsets take two bytes each.
      {"(ss)", "('" + std::string(300, 'a') + "', 'b')", std::string(300, 'a') + "|b"},
  };
  std::vector<std::pair<std::string, std::string>> values;
  for (const Case& c : cases) values.emplace_back(c.type, c.text);
  const std::vector<std::string> bytes = serialised(values);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(memberTexts({cases[i].type, bytes[i]}), cases[i].members) << cases[i].type << " " << cases[i].text;
  }
}

TEST(GVariant, VariantsAndDictionaries) {
  const std::vector<std::string> bytes =
      serialised({{"v", "<'Yaru'>"},
                  {"a{sv}", "{'GNOME': <'G'>, 'ubuntu': <'U'>, 'n': <7>, 'GNOME': <'second'>}"},
                  {"a{sv}", "@a{sv} {}"}});
  std::optional<Value> inner = unpackVariant(bytes[0]);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->type, "s");
  EXPECT_EQ(text(*inner), "Yaru");
  const Value dict{"a{sv}", bytes[1]};
  // lookUp gives the dictionary's value still wrapped as a variant, so a second step unpacks its
  // type and content. The number 7 therefore shows as "i:-": found and unpacked, but without a
  // text.
  auto entry = [&](std::string_view key) -> std::string {
    std::optional<Value> v = lookUp(dict, key);
    if (!v) return "(none)";
    std::optional<Value> held = unpackVariant(v->bytes);
    return held ? std::string(held->type) + ":" + text(*held).value_or("-") : "(bad)";
  };
  EXPECT_EQ(entry("GNOME"), "s:G") << "the first entry of a key";
  EXPECT_EQ(entry("ubuntu"), "s:U");
  EXPECT_EQ(entry("n"), "i:-");
  EXPECT_EQ(entry("KDE"), "(none)");
  EXPECT_EQ(lookUp({"a{sv}", bytes[2]}, "GNOME"), std::nullopt);
}

TEST(GVariant, BooleansAndListsOfStrings) {
  const std::vector<std::string> bytes = serialised({{"b", "true"},
                                                     {"b", "false"},
                                                     {"as", "['b1dcc9dd-5262-4d8d-a863-c897e6d979b9', '', 'x']"},
                                                     {"as", "@as []"},
                                                     {"v", "<false>"},
                                                     {"as", "['one']"}});
  EXPECT_EQ(boolean({"b", bytes[0]}), true);
  EXPECT_EQ(boolean({"b", bytes[1]}), false);
  EXPECT_EQ(boolean({"b", "\x02"}), true) << "GLib takes any byte but zero as true";
  EXPECT_EQ(boolean({"b", ""}), std::nullopt) << "no byte";
  EXPECT_EQ(boolean({"y", bytes[0]}), std::nullopt) << "a byte is no boolean";
  std::optional<Value> inner = unpackVariant(bytes[4]);
  ASSERT_TRUE(inner);
  EXPECT_EQ(boolean(*inner), false);
  EXPECT_EQ(strings({"as", bytes[2]}), (std::vector<std::string>{"b1dcc9dd-5262-4d8d-a863-c897e6d979b9", "", "x"}));
  EXPECT_EQ(strings({"as", bytes[3]}), std::vector<std::string>{});
  EXPECT_EQ(strings({"as", bytes[5]}), std::vector<std::string>{"one"});
  EXPECT_EQ(strings({"ao", bytes[5]}), std::nullopt) << "paths are no strings";
  EXPECT_EQ(strings({"s", bytes[5]}), std::nullopt);
  std::string cut = bytes[2];
  // The last byte is the end of the last string, 40 here (37 + 1 + 2), and thereby also the start
  // of the offset table. 0x7f points to 127, far past the 43 bytes there are.
  cut.back() = '\x7f';
  EXPECT_EQ(strings({"as", cut}), std::nullopt) << "an offset table past the end";
  // The final 2 places the table after "ab", which leaves one element whose last byte is b.
  EXPECT_EQ(strings({"as", std::string_view("ab\x02", 3)}), std::nullopt) << "an element without its NUL";
}

TEST(GVariant, MalformedValuesGiveNothing) {
  // A variant is the content, a NUL and then the type, so without a NUL there is nothing to split
  // at. The lengths given below are needed because a plain literal would end at its first NUL.
  EXPECT_EQ(unpackVariant("no nul"), std::nullopt);
  EXPECT_EQ(unpackVariant(std::string_view("x\0(s", 4)), std::nullopt) << "a type cut short";
  EXPECT_EQ(unpackVariant(std::string_view("x\0", 2)), std::nullopt) << "no type";
  EXPECT_EQ(unpackVariant(std::string("x\0", 2) + std::string(300, 'a')), std::nullopt) << "a type past 255";
  EXPECT_EQ(text({"s", std::string_view("a\0b\0", 4)}), std::nullopt) << "a NUL inside";
  EXPECT_EQ(text({"s", "no nul"}), std::nullopt);
  EXPECT_EQ(text({"o", std::string_view("/a\0", 3)}), std::nullopt) << "not a string";
  EXPECT_EQ(members({"s", "x"}), std::nullopt) << "not a tuple";
  // The data takes bytes 0 to 3 and the one-byte offset stands at 4. An end of 9 is past the
  // value, and 5 would take in the offset itself.
  EXPECT_EQ(members({"(ss)", std::string_view("a\0b\0\x09", 5)}), std::nullopt) << "an offset past the end";
  EXPECT_EQ(members({"(ss)", std::string_view("a\0b\0\x05", 5)}), std::nullopt) << "an offset into the offsets";
  // An end of 4 is still allowed: the first member becomes all four bytes, with a NUL inside, and
  // the second is empty without a NUL. Both exist, but neither is a string.
  EXPECT_EQ(memberTexts({"(ss)", std::string_view("a\0b\0\x04", 5)}), "-|-") << "the first ends at the offsets";
  // Two 32-bit integers need exactly 8 bytes, and these are 7.
  EXPECT_EQ(members({"(ii)", "1234567"}), std::nullopt) << "a fixed-size tuple of the wrong size";
  EXPECT_EQ(lookUp({"a{sv}", "\x05"}, "GNOME"), std::nullopt) << "an offset table past the end";
  EXPECT_EQ(lookUp({"as", std::string_view("a\0\x02", 3)}, "a"), std::nullopt) << "not a dictionary";
}

}  // namespace
}  // namespace data::gvariant
