#include "sys/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace sys {
namespace {

// A fresh folder for one test, removed with what the test left in it.
class ReadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "fluffyscan-files.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void write(const std::string& name, std::string_view text) const {
    // O_TRUNC lets the cases of one test reuse a name: a shorter text leaves nothing of the longer
    // one before it.
    int fd = ::open((dir_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }
  std::string dir_;
};

TEST_F(ReadFileTest, ReadFileStopsPastItsLimit) {
  struct Case {
    size_t size;
    size_t limit;
    bool ok;
  } cases[] = {{0, 8, true}, {8, 8, true}, {9, 8, false}, {200000, 200000, true}, {200001, 200000, false}};
  // A file of exactly the limit is fine and one byte more fails, both for a few bytes and for
  // sizes that take far more room.
  for (const Case& c : cases) {
    write("f", std::string(c.size, 'x'));
    ReadResult r = readFile(dir_ + "/f", c.limit);
    EXPECT_EQ(r.ok(), c.ok) << c.size << " bytes, limit " << c.limit;
    // A file past the limit gives no data at all, not its first part.
    EXPECT_EQ(r.data.size(), c.ok ? c.size : 0) << c.size << " bytes, limit " << c.limit;
    if (!c.ok) {
      EXPECT_STREQ(r.failure.op, "read");
      EXPECT_EQ(r.failure.error, EFBIG);
      EXPECT_EQ(r.failure.path, dir_ + "/f");
    }
  }
}

// The contents of the small files a run keeps stay about their own size: a reservation per file costs a fresh
// page of the heap each.
TEST_F(ReadFileTest, HoldsAboutWhatTheFileFills) {
  write("small", std::string(300, 'x'));
  // Well above the 300 bytes read, but too low for a buffer reserved at a fixed size of a page or
  // more.
  EXPECT_LT(readFile(dir_ + "/small").data.capacity(), size_t{1024});
  auto kernel = readKernelFile(dir_ + "/small");
  ASSERT_TRUE(kernel.has_value());
  EXPECT_LT(kernel->capacity(), size_t{1024});
}

TEST_F(ReadFileTest, FifoWithoutWriterReadsEmptyAtOnce) {
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  ReadResult r = readFile(dir_ + "/fifo");
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.stalled);
  EXPECT_EQ(r.data, "");
}

// A pipe is read to its end however slowly its writer writes, unless it falls silent for the patience: then
// what came before is the content.
TEST_F(ReadFileTest, APipeIsReadUntilItsEndOrASilence) {
  using std::chrono::milliseconds;
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<milliseconds> pauses;  ///< before each piece the writer writes
    bool closes;                       ///< the writer closes its end after the last piece
    const char* content;
    bool stalled;
  } cases[] = {
      {{milliseconds(0), milliseconds(400), milliseconds(400)}, true, "abc", false},
      {{milliseconds(0), milliseconds(300)}, false, "ab", true},
      {{}, false, "", true},
  };
  for (const Case& c : cases) {
    // The writer's end is open before the reader opens, as a writer at work has it.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (size_t i = 0; i < c.pauses.size(); ++i) {
        ::usleep(static_cast<useconds_t>(c.pauses[i].count() * 1000));
        const char piece = static_cast<char>('a' + i);
        if (::write(writer, &piece, 1) != 1) ::_exit(1);
      }
      if (!c.closes) ::pause();
      ::_exit(0);
    }
    ::close(writer);
    const auto start = std::chrono::steady_clock::now();
    ReadResult r = readFile(fifo);
    const auto took = std::chrono::steady_clock::now() - start;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(r.ok()) << c.content;
    EXPECT_EQ(r.data, c.content);
    EXPECT_EQ(r.stalled, c.stalled) << c.content;
    if (c.stalled) {
      EXPECT_GE(took, kPipePatience) << c.content;
      EXPECT_LT(took, kPipePatience + milliseconds(900)) << c.content;
    }
  }
}

class FileLines : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(mkdtemp(dir_), nullptr); }
  void TearDown() override {
    // The file goes first, since rmdir removes only empty folders. This also clears a FIFO that a
    // test made at the same path.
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
  // Set anew by each call of lines(): empty when the path could not be read, 0 when it was read
  // but held nothing.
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
  for (const Case& c : cases) {
    write(c.text);
    EXPECT_EQ(lines(), c.want) << c.text.size() << " bytes";
    // Line feeds count as bytes read though no line contains them: "a\n\nb" gives three lines and
    // 4 bytes.
    EXPECT_EQ(read_, c.text.size());
  }
}

TEST_F(FileLines, ManyLinesComeBackExactly) {
  std::string text;
  std::vector<std::string> want;
  // Lines of 1 to 101 characters, about a megabyte in all, so that line ends fall at many
  // different places within the chunks. The number at the end of each line shows up a lost,
  // doubled or swapped one.
  for (int i = 0; i < 20000; ++i) {
    want.push_back(std::string(static_cast<size_t>(i % 97), 'x') + std::to_string(i));
    text += want.back() + "\n";
  }
  write(text);
  EXPECT_EQ(lines(), want);
}

TEST_F(FileLines, StoppingEarlyLeavesTheRestUnread) {
  std::string text;
  // Over 600 KB in all, while the first two lines take about 1200 bytes. Reading on after the
  // callback's false would go far past the 4096 bytes allowed below.
  for (int i = 0; i < 512; ++i) text += "processor\t: " + std::to_string(i) + "\n" + std::string(1200, 'f') + "\n\n";
  write(text);
  int calls = 0;
  std::optional<size_t> read = forEachFileLine(path(), [&](std::string_view) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(read.has_value());
  EXPECT_LE(*read, 4096U);
}

TEST_F(FileLines, LongLinesAndTheLimitAreBounded) {
  // A line is cut at kMaxLineLength and its rest is dropped up to the line feed, so the next line
  // given is "b" and not another piece of the long one.
  write(std::string(3 * kMaxLineLength, 'a') + "\nb\n");
  EXPECT_EQ(lines(), (std::vector<std::string>{std::string(kMaxLineLength, 'a'), "b"}));
  write("one\ntwo\nthree\n");
  EXPECT_EQ(lines(6), (std::vector<std::string>{"one", "tw"}));  // the cut last piece still counts as a line
  EXPECT_EQ(read_, 6U);
}

TEST_F(FileLines, NothingFromAMissingFileOrADirectoryAndNoWaitOnAFifo) {
  // Nothing has been written at path() yet, so this is the missing file.
  EXPECT_EQ(forEachFileLine(path(), [](std::string_view) { return true; }), std::nullopt);
  EXPECT_EQ(forEachFileLine("/", [](std::string_view) { return true; }), std::nullopt);
  ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
  // Unlike the two above, a FIFO counts as read, with 0 bytes rather than no value.
  EXPECT_EQ(lines(), std::vector<std::string>{});
  EXPECT_EQ(read_, 0U);
}

// Pieces of whole lines, as the package counts read their large files, here with a chunk of 8 bytes.
TEST_F(ReadFileTest, LinesComeInPiecesOfWholeLines) {
  struct Case {
    std::string text;
    size_t limit;
    std::vector<std::string> want;
  } cases[] = {
      {"", SIZE_MAX, {}},
      {"ab\ncd\nef", SIZE_MAX, {"ab\ncd\n", "ef"}},
      {"ab\ncd\n\nef\n", SIZE_MAX, {"ab\ncd\n\n", "ef\n"}},
      // A line longer than a chunk: its first chunk, then the next line.
      {"0123456789\nx\n", SIZE_MAX, {"01234567", "x\n"}},
      {"abc\n0123456789", SIZE_MAX, {"abc\n", "01234567"}},
      {"ab\ncd\nef", 5, {"ab\n", "cd"}},
  };
  for (const Case& c : cases) {
    write("f", c.text);
    std::vector<std::string> pieces;
    LinesRead read = forEachLines(dir_ + "/f", {.chunk = 8, .limit = c.limit}, [&](std::string_view p) {
      pieces.emplace_back(p);
      return true;
    });
    EXPECT_EQ(pieces, c.want) << c.text;
    EXPECT_EQ(read.bytes, std::min(c.text.size(), c.limit)) << c.text;
    EXPECT_FALSE(read.failure) << c.text;
  }
  // Stopping early leaves the rest unread.
  std::string many;
  for (int i = 0; i < 100; ++i) many += "abc\n";
  write("f", many);
  size_t calls = 0;
  EXPECT_EQ(forEachLines(dir_ + "/f", {.chunk = 8}, [&](std::string_view) { return ++calls < 2; }).bytes, 16u);
  EXPECT_EQ(calls, 2u);
}

TEST_F(ReadFileTest, OnlyTheAskedKindIsOpened) {
  write("f", "text\n");
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    FileKind kind;
    int error;  // 0: opens
  } cases[] = {
      {"f", FileKind::regular, 0},
      {"f", FileKind::notFolder, 0},
      {"f", FileKind::any, 0},
      {"f", FileKind::folder, ENOTDIR},
      {"fifo", FileKind::regular, EINVAL},
      {"fifo", FileKind::notFolder, 0},
      {"fifo", FileKind::folder, ENOTDIR},
      {"", FileKind::notFolder, EISDIR},
      {"", FileKind::folder, 0},
      {"", FileKind::any, 0},
      {"missing", FileKind::any, ENOENT},
  };
  for (const Case& c : cases) {
    errno = 0;
    int fd = openForReading(dir_ + "/" + c.name, c.kind);
    EXPECT_EQ(fd >= 0 ? 0 : errno, c.error) << c.name << " as kind " << static_cast<int>(c.kind);
    if (fd >= 0) ::close(fd);
  }
  // A FIFO is no regular file: no pieces from it, nor pages.
  const LinesRead fifo = forEachLines(dir_ + "/fifo", {.chunk = 8}, [](std::string_view) { return true; });
  EXPECT_EQ(fifo.bytes, std::nullopt);
  EXPECT_EQ(fifo.failure.kind, Failure::notOfKind);
  EXPECT_FALSE(PagedFile::open(dir_ + "/fifo").has_value());
}

TEST_F(ReadFileTest, KernelFilesUpToTheirLimitAndNeverWaiting) {
  write("f", std::string(10000, 'k'));
  EXPECT_EQ(readKernelFile(dir_ + "/f"), std::string(10000, 'k'));
  // Here the limit cuts the data, where readFile fails with EFBIG.
  EXPECT_EQ(readKernelFile(dir_ + "/f", 4097), std::string(4097, 'k'));
  EXPECT_EQ(readKernelFile(dir_), std::nullopt);
  EXPECT_EQ(readKernelFile(dir_ + "/missing"), std::nullopt);
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  EXPECT_EQ(readKernelFile(dir_ + "/fifo"), "");
  // Why it failed, for the readers that tell an absent file from an unreadable one.
  struct Case {
    std::string path;
    const char* op;
    int error;
  } cases[] = {{dir_ + "/missing", "open", ENOENT}, {dir_, "read", EISDIR}, {dir_ + "/f", nullptr, 0}};
  for (const Case& c : cases) {
    // With FileKind::any a folder opens, so its failure comes from the read; a missing file
    // already fails at the open.
    ReadResult r = readKernelFileOf(c.path, FileKind::any, 8);
    // op is null on success, and neither a string nor a comparison can be made from null, so both
    // sides turn it into "".
    EXPECT_EQ(r.failure.op == nullptr ? "" : r.failure.op, std::string(c.op == nullptr ? "" : c.op)) << c.path;
    EXPECT_EQ(r.failure.error, c.error) << c.path;
    EXPECT_EQ(r.data, c.op == nullptr ? "kkkkkkkk" : "") << c.path;
  }
}

TEST_F(ReadFileTest, PagesAtOffsets) {
  write("f", "0123456789");
  std::optional<PagedFile> file = PagedFile::open(dir_ + "/f");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size(), 10u);
  std::string out;
  EXPECT_TRUE(file->readAt(3, 4, out));
  EXPECT_EQ(out, "3456");
  EXPECT_FALSE(file->readAt(8, 4, out));  // past the end: short
  // The open file moves along with its owner: the new object reads on, and readAt replaces what
  // out held before.
  PagedFile moved = std::move(*file);
  EXPECT_TRUE(moved.readAt(0, 10, out));
  EXPECT_EQ(out, "0123456789");
}

// Why a read failed, as a kind the caller decides on: never errno after the call.
TEST_F(ReadFileTest, FailuresHaveAKind) {
  write("big", std::string(100, 'x'));
  const LinesRead big = forEachLines(dir_ + "/big", {.chunk = 8, .limit = 10, .wholeOrNothing = true},
                                     [](std::string_view) { return true; });
  EXPECT_EQ(big.bytes, std::nullopt);
  EXPECT_EQ(big.failure.kind, Failure::tooLarge);
  EXPECT_EQ(big.failure.describe(), "read " + dir_ + "/big: " + std::strerror(EFBIG));
  // The same error as readFile's for each way a reading of lines fails: the call, its errno and the path.
  const LinesRead none = forEachLines(dir_ + "/none", {.chunk = 8}, [](std::string_view) { return true; });
  EXPECT_EQ(none.failure.kind, Failure::missing);
  EXPECT_EQ(none.failure.describe(), readFile(dir_ + "/none").failure.describe());
  const LinesRead folderLines =
      forEachLines(dir_, {.chunk = 8, .kind = FileKind::any}, [](std::string_view) { return true; });
  EXPECT_EQ(folderLines.bytes, std::nullopt);
  EXPECT_EQ(folderLines.failure.kind, Failure::notRead);
  EXPECT_EQ(folderLines.failure.error, EISDIR);
  EXPECT_EQ(folderLines.failure.path, dir_);
  EXPECT_EQ(readFile(dir_ + "/none").failure.kind, Failure::missing);
  EXPECT_TRUE(readFile(dir_ + "/none").failure.unopened());
  EXPECT_EQ(readFile(dir_ + "/big", 10).failure.kind, Failure::tooLarge);
  // A folder opens as any file, and its read fails.
  const ReadResult folder = readKernelFileOf(dir_, FileKind::any);
  EXPECT_EQ(folder.failure.kind, Failure::notRead);
  EXPECT_FALSE(folder.failure.unopened());
  EXPECT_EQ(readKernelFileOf(dir_, FileKind::notFolder).failure.kind, Failure::notOfKind);
  EXPECT_EQ(readFile(dir_ + "/big").failure.kind, Failure::none);
}

}  // namespace
}  // namespace sys
