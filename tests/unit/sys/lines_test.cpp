/*
 * Checks reading a file line by line through a callback. The fixture owns one path in a fresh
 * folder: write() fills it, and lines() collects every line and keeps the byte count in read_.
 * Tests that stop early or expect no value call forEachFileLine directly. The callback returns
 * true to go on and false to stop.
 */
#include "sys/lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sys {
namespace {

class FileLines : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(mkdtemp(dir_), nullptr); }
  void TearDown() override {
    // Removes whatever a test put at the path, file or FIFO, so that the folder is empty for
    // rmdir.
    std::remove(path().c_str());
    ::rmdir(dir_);
  }
  std::string path() const { return std::string(dir_) + "/f"; }
  void write(const std::string& text) const {
    FILE* f = std::fopen(path().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // Every line of the file, and the bytes read for them.
  std::vector<std::string> lines(size_t limit = size_t{16} * 1024 * 1024) {
    std::vector<std::string> out;
    read_ = forEachFileLine(
        path(),
        [&](std::string_view line) {
          out.emplace_back(line);
          return true;
        },
        limit);
    return out;
  }
  // Belongs to the last call of lines(), so it has to be checked before the next one.
  std::optional<size_t> read_;

 private:
  char dir_[32] = "/tmp/fluffyscan-lines-XXXXXX";
};

TEST_F(FileLines, SplitsAtLineFeedsAcrossChunks) {
  struct Case {
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
      // A line feed right at the end of a chunk, and a line that spans two chunks.
      {std::string(4095, 'a') + "\nb\n", {std::string(4095, 'a'), "b"}},
      {std::string(4000, 'a') + "\n" + std::string(1000, 'b') + "\nc",
       {std::string(4000, 'a'), std::string(1000, 'b'), "c"}},
  };
  // The longest cases are built around 4096 bytes: 4095 letters and a line feed fill that exactly,
  // while the 1000 letters after 4001 bytes run across it.
  for (const Case& c : cases) {
    write(c.text);
    EXPECT_EQ(lines(), c.want) << c.text.size() << " bytes";
    EXPECT_EQ(read_, c.text.size());
  }
}

TEST_F(FileLines, ManyLinesComeBackExactly) {
  std::string text;
  std::vector<std::string> want;
  // The run of x changes length from line to line, and the number keeps each line distinct.
  for (int i = 0; i < 20000; ++i) {
    want.push_back(std::string(static_cast<size_t>(i % 97), 'x') + std::to_string(i));
    text += want.back() + "\n";
  }
  write(text);
  EXPECT_EQ(lines(), want);
}

TEST_F(FileLines, StoppingEarlyLeavesTheRestUnread) {
  std::string text;
  for (int i = 0; i < 512; ++i) text += "processor\t: " + std::to_string(i) + "\n" + std::string(1200, 'f') + "\n\n";
  write(text);
  int calls = 0;
  // The second call returns false. Both lines lie within the first 4096 bytes, so no further data
  // is needed.
  std::optional<size_t> read = forEachFileLine(path(), [&](std::string_view) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(read.has_value());
  EXPECT_LE(*read, 4096U);
}

TEST_F(FileLines, LongLinesAndTheLimitAreBounded) {
  // Three times the longest line: one cut line comes back, not three pieces.
  write(std::string(3 * kMaxLineLength, 'a') + "\nb\n");
  EXPECT_EQ(lines(), (std::vector<std::string>{std::string(kMaxLineLength, 'a'), "b"}));
  write("one\ntwo\nthree\n");
  // Six bytes are "one\n" and "tw".
  EXPECT_EQ(lines(6), (std::vector<std::string>{"one", "tw"}));  // the cut last piece still counts as a line
  EXPECT_EQ(read_, 6U);
}

TEST_F(FileLines, NothingFromAMissingFileOrADirectoryAndNoWaitOnAFifo) {
  EXPECT_EQ(forEachFileLine(path(), [](std::string_view) { return true; }), std::nullopt);
  EXPECT_EQ(forEachFileLine("/", [](std::string_view) { return true; }), std::nullopt);
  // The FIFO has no writer, so the read must end at once with 0 bytes, which is not the missing
  // value of the two calls above.
  ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
  EXPECT_EQ(lines(), std::vector<std::string>{});
  EXPECT_EQ(read_, 0U);
}

}  // namespace
}  // namespace sys
