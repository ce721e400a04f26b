/*
 * Takes the output of kittyImage apart into its escape sequences and checks how a file is spread
 * over them. The sequences helper walks the text from start to end, so stray bytes between two
 * sequences fail the test as well. The file contents are arbitrary bytes, since only the cutting
 * and the keys matter here.
 */
#include "utils/picture/kitty.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace utils::picture {
namespace {

// The sequences of kittyImage's text, each one's keys and Base64 text.
struct Sequence {
  std::string keys, text;
};
std::vector<Sequence> sequences(const std::vector<unsigned char>& file) {
  const std::string all = kittyImage(file);
  std::vector<Sequence> out;
  size_t i = 0;
  while (i < all.size()) {
    EXPECT_EQ(all.substr(i, 3), "\x1b_G") << i;
    size_t semi = all.find(';', i), end = all.find("\x1b\\", i);
    // Stopping here keeps the substr arithmetic below from running on npos, and a semicolon beyond
    // the terminator belongs to a later sequence.
    if (semi == std::string::npos || end == std::string::npos || semi > end) {
      ADD_FAILURE() << "a sequence without its text or its end at " << i;
      break;
    }
    out.push_back({all.substr(i + 3, semi - i - 3), all.substr(semi + 1, end - semi - 1)});
    // Steps over the two bytes of the terminator, so the next round must start exactly on an
    // introducer.
    i = end + 2;
  }
  return out;
}

TEST(KittyImage, PiecesOfAtMost4096Base64CharactersTheFirstPlacingWithoutACellCount) {
  struct Case {
    size_t bytes;
    size_t pieces;
  };
  // 3072 bytes are exactly 4096 characters of Base64.
  for (const Case& c : {Case{1, 1}, Case{3072, 1}, Case{3073, 2}, Case{142212, 47}}) {
    std::vector<unsigned char> file(c.bytes);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<unsigned char>(i * 7);
    std::vector<Sequence> seqs = sequences(file);
    ASSERT_EQ(seqs.size(), c.pieces) << c.bytes;
    std::string text;
    for (size_t i = 0; i < seqs.size(); ++i) {
      // m=1 announces that more pieces follow and m=0 closes the image; the keys that describe the
      // image stand in the first piece alone.
      const std::string more = i + 1 < seqs.size() ? "q=2,m=1" : "q=2,m=0";
      EXPECT_EQ(seqs[i].keys, i == 0 ? "a=T,f=100,C=1," + more : more) << c.bytes << " piece " << i;
      EXPECT_LE(seqs[i].text.size(), kKittyChunk);
      if (i + 1 < seqs.size()) {
        EXPECT_EQ(seqs[i].text.size(), kKittyChunk);
      }
      EXPECT_TRUE(std::regex_match(seqs[i].text, std::regex("[A-Za-z0-9+/]*=*")));
      text += seqs[i].text;
    }
    // Base64 turns each started triple into four characters: 3073 bytes give 1025 triples and 4100
    // characters, one full piece of 4096 and one of 4.
    EXPECT_EQ(text.size(), (c.bytes + 2) / 3 * 4) << c.bytes;
  }
  EXPECT_EQ(kittyImage({}), "");
}

}  // namespace
}  // namespace utils::picture
