/*
 * Feeds the X11 parsers bytes and tables built in memory, so no X server is needed. One builder
 * makes a property reply, the other an XSETTINGS value, and the tests then shorten or overwrite
 * the result to see that a false length or count is refused. Settings collects its entries first;
 * property() puts the header, which holds their number, in front at the end.
 */
#include "facts/x11.h"

#include <gtest/gtest.h>

#include <cstring>

namespace facts {
namespace {

// A GetProperty reply in this machine's byte order, as a server sends it.
std::string propertyReply(uint8_t format, uint32_t type, uint32_t items, std::string_view value, uint32_t after = 0) {
  std::string r(32, '\0');
  r[0] = 1;
  r[1] = static_cast<char>(format);
  // The reply's length counts units of 4 bytes, rounded up: the 7 bytes of "Openbox" make 2 units,
  // so 40 bytes with the header.
  const uint32_t length = static_cast<uint32_t>((value.size() + 3) / 4);
  const uint32_t words[] = {length, type, after, items};
  // Bytes 4 to 19 of the header; the rest stays zero.
  std::memcpy(r.data() + 4, words, sizeof words);
  r.append(value);
  r.resize(32 + size_t{length} * 4, '\0');
  return r;
}

TEST(ParsePropertyReply, ValueOnlyWithinWhatTheReplyCarries) {
  // Six items claimed where seven bytes and one of padding follow: the value ends at the item
  // count, not at the reply's end.
  const std::string nameReply = propertyReply(8, 300, 6, "Openbox");
  std::optional<Property> name = parsePropertyReply(nameReply);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->value, "Openbo");
  EXPECT_EQ(name->type, 300u);
  // The length is given because the value has a zero byte, where a plain C string would end after
  // one byte.
  const std::string windowReply = propertyReply(32, 33, 1, std::string("\x01\x00\x20\x00", 4));
  std::optional<Property> window = parsePropertyReply(windowReply);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->value.size(), 4u);
  // Each claim fails its own check. 0x3fffffff items of 4 bytes are 4294967292 bytes; adding the
  // 32 of the header in 32 bits would wrap to 28 and look small enough.
  struct Case {
    const char* what;
    std::string reply;
  } refused[] = {
      {"items past the reply", propertyReply(32, 33, 0x3fffffff, "abcd")},
      {"16 KiB claimed on 4 bytes", propertyReply(8, 300, 16384, "Fake")},
      {"a length past the bytes", propertyReply(8, 300, 4, "Fake").substr(0, 34)},
      {"format 0 (no such property)", propertyReply(0, 0, 0, "")},
      {"format 24", propertyReply(24, 300, 1, "abc")},
      {"cut in the header", propertyReply(8, 300, 1, "a").substr(0, 20)},
      {"an error, not a reply", std::string(32, '\0')},
  };
  for (const Case& c : refused) EXPECT_EQ(parsePropertyReply(c.reply), std::nullopt) << c.what;
}

// An _XSETTINGS_SETTINGS property as a manager writes it, little- or big-endian.
struct Settings {
  // Numbers are encoded as they are appended, so this has to be set before the first entry.
  bool big = false;
  std::string bytes;
  uint32_t count = 0;
  void number(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) {
      // For two bytes the shifts are 8, 0 when big and 0, 8 when little.
      const int shift = 8 * (big ? n - 1 - i : i);
      bytes += static_cast<char>((v >> shift) & 0xff);
    }
  }
  void padded(std::string_view s) {
    bytes.append(s);
    // The outer % 4 keeps a length that is already a multiple of 4 from gaining four bytes; 13
    // gains 3.
    bytes.append((4 - s.size() % 4) % 4, '\0');
  }
  void head(std::string_view name, uint8_t type) {
    bytes += static_cast<char>(type);
    bytes += '\0';
    // The length without its padding, which the reader has to work out itself.
    number(static_cast<uint32_t>(name.size()), 2);
    padded(name);
    // The setting's last-change serial; no test looks at its value.
    number(7, 4);
    ++count;
  }
  Settings& text(std::string_view name, std::string_view value) {
    head(name, 1);
    number(static_cast<uint32_t>(value.size()), 4);
    padded(value);
    return *this;
  }
  Settings& integer(std::string_view name, uint32_t value) {
    head(name, 0);
    number(value, 4);
    return *this;
  }
  Settings& colour(std::string_view name) {
    head(name, 2);
    // Four channels of 16 bits.
    bytes.append(8, '\x7f');
    return *this;
  }
  std::string property() const {
    // A second Settings writes the header in the same byte order; its 12 bytes are the order, 3 of
    // padding, the serial and the count.
    Settings h{big, {}, 0};
    h.bytes += static_cast<char>(big ? 1 : 0);
    h.bytes.append(3, '\0');
    h.number(42, 4);
    h.number(count, 4);
    return h.bytes + bytes;
  }
};

TEST(ParseXSettings, TextSettingsInEitherByteOrder) {
  for (bool big : {false, true}) {
    Settings s;
    s.big = big;
    s.integer("Net/DoubleClickTime", 400)
        .text("Net/ThemeName", "Adwaita-dark")
        .colour("Gtk/Color")
        .text("Gtk/FontName", "Cantarell 11")
        .text("Net/IconThemeName", "");
    std::optional<std::vector<XSetting>> got = parseXSettings(s.property());
    ASSERT_TRUE(got) << big;
    // The integer and the colour are left out of the result but still have to be stepped over by
    // their own sizes, or the texts after them would be misread.
    ASSERT_EQ(got->size(), 3u);
    EXPECT_EQ(xsetting(*got, "Net/ThemeName"), "Adwaita-dark");
    EXPECT_EQ(xsetting(*got, "Gtk/FontName"), "Cantarell 11");
    // A setting with empty text is there; one that is not text is not found.
    EXPECT_EQ(xsetting(*got, "Net/IconThemeName"), "");
    EXPECT_EQ(xsetting(*got, "Net/DoubleClickTime"), std::nullopt);
  }
}

TEST(ParseXSettings, CutShortOrClaimingMore) {
  const std::string whole = Settings{}.text("Net/ThemeName", "Adwaita").property();
  // The whole is 48 bytes. Even the cut at 47, which loses only the last byte of padding, is
  // refused.
  for (size_t cut = 0; cut < whole.size(); ++cut) EXPECT_EQ(parseXSettings(whole.substr(0, cut)), std::nullopt) << cut;
  std::string more = whole;
  more[8] = 2;  // two settings, one there
  EXPECT_EQ(parseXSettings(more), std::nullopt);
  std::string longValue = whole;
  // Offset 36 of 48, the low byte of the little-endian length: 7 becomes 255.
  longValue[whole.size() - 12] = '\xff';  // the value's length, far past the end
  EXPECT_EQ(parseXSettings(longValue), std::nullopt);
  std::string huge = whole;
  huge.replace(8, 4, "\xff\xff\xff\xff");
  EXPECT_EQ(parseXSettings(huge), std::nullopt);
  std::string unknownType = whole;
  // Byte 12 is the first entry's type. The size of an unknown type is unknown too, so nothing
  // after it could be found.
  unknownType[12] = 9;
  EXPECT_EQ(parseXSettings(unknownType), std::nullopt);
  // No settings is a valid, empty list, unlike a property that cannot be parsed.
  EXPECT_EQ(parseXSettings(Settings{}.property()), std::vector<XSetting>{});
}

TEST(OutputSizes, ConnectedOutputsThatShowAMode) {
  // Id, mode, width, height. 64 has no mode, while 66 has one but no width, so the two checks are
  // tried apart.
  const std::vector<RandrCrtc> crtcs = {{63, 70, 1920, 1080}, {64, 0, 0, 0}, {65, 71, 1080, 1920}, {66, 72, 0, 768}};
  struct Case {
    const char* what;
    std::vector<RandrOutput> outputs;
    std::vector<OutputSize> sizes;
  } cases[] = {
      {"none", {}, {}},
      {"one on its CRTC", {{true, 63}}, {{1920, 1080}}},
      {"in the outputs' order, rotated as the CRTC shows it", {{true, 65}, {true, 63}}, {{1080, 1920}, {1920, 1080}}},
      {"connected but off", {{true, 0}, {true, 63}}, {{1920, 1080}}},
      {"a CRTC without a mode", {{true, 64}}, {}},
      {"a CRTC of no size", {{true, 66}}, {}},
      {"not connected, though driven", {{false, 63}}, {}},
      {"a CRTC the server did not describe", {{true, 99}}, {}},
      {"two outputs on one CRTC (a clone)", {{true, 63}, {true, 63}}, {{1920, 1080}, {1920, 1080}}},
  };
  for (const Case& c : cases) EXPECT_EQ(outputSizes(c.outputs, crtcs), c.sizes) << c.what;
}

}  // namespace
}  // namespace facts
