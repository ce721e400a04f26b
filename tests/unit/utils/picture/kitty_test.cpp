#include "utils/picture/kitty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace utils::picture {
namespace {

std::vector<std::string> sequences(const std::vector<unsigned char>& file) {
  std::vector<std::string> out;
  kittySequences(file, 12, 12, [&](std::string_view s) { out.emplace_back(s); });
  return out;
}

TEST(KittySequences, PiecesOfAtMost4096Base64CharactersTheFirstCarryingThePlacement) {
  struct Case {
    size_t bytes;
    size_t pieces;
  };
  // 3072 bytes are exactly 4096 characters of Base64.
  for (const Case& c : {Case{1, 1}, Case{3072, 1}, Case{3073, 2}, Case{142212, 47}}) {
    std::vector<unsigned char> file(c.bytes);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<unsigned char>(i * 7);
    std::vector<std::string> seqs = sequences(file);
    ASSERT_EQ(seqs.size(), c.pieces) << c.bytes;
    std::string text;
    for (size_t i = 0; i < seqs.size(); ++i) {
      const std::string& s = seqs[i];
      const std::string head = i == 0 ? "\x1b_Ga=T,f=100,c=12,r=12,C=1," : "\x1b_G";
      const std::string keys = head + (i + 1 < seqs.size() ? "q=2,m=1;" : "q=2,m=0;");
      ASSERT_EQ(s.substr(0, keys.size()), keys) << c.bytes << " piece " << i;
      ASSERT_EQ(s.substr(s.size() - 2), "\x1b\\");
      std::string piece = s.substr(keys.size(), s.size() - keys.size() - 2);
      EXPECT_LE(piece.size(), kKittyChunk);
      if (i + 1 < seqs.size()) {
        EXPECT_EQ(piece.size(), kKittyChunk);
      }
      EXPECT_EQ(piece.find('\x1b'), std::string::npos);
      text += piece;
    }
    EXPECT_EQ(text.size(), (c.bytes + 2) / 3 * 4) << c.bytes;
  }
  EXPECT_TRUE(sequences({}).empty());
}

}  // namespace
}  // namespace utils::picture
