#include "facts/context.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace facts {
namespace {

class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "fluffyscan-context.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string dir_;
};

// A file read once is kept: rewriting it changes nothing in the same run, and a shorter limit is a prefix.
TEST_F(ContextTest, FilesAreReadOnceAndKept) {
  Context context;
  const std::string path = write("cpuinfo", "processor\t: 0\nmodel name\t: A\n");
  EXPECT_EQ(context.files().read(path, 4096), "processor\t: 0\nmodel name\t: A\n");
  write("cpuinfo", "changed\n");
  EXPECT_EQ(context.files().read(path, 4096), "processor\t: 0\nmodel name\t: A\n");
  EXPECT_EQ(context.files().read(path, 9), "processor");
  // The whole file was read the first time: a larger limit asks nothing more of it.
  EXPECT_EQ(context.files().read(path, 1 << 20), "processor\t: 0\nmodel name\t: A\n");
  EXPECT_EQ(context.firstLine(path), "processor\t: 0");
}

// A text cut at its limit is read again when more is asked for.
TEST_F(ContextTest, ALargerLimitReadsACutFileAgain) {
  Context context;
  const std::string path = write("big", std::string(100, 'a'));
  EXPECT_EQ(context.files().read(path, 10), std::string(10, 'a'));
  write("big", std::string(100, 'b'));
  EXPECT_EQ(context.files().read(path, 1000), std::string(100, 'b'));
  EXPECT_EQ(context.files().read(path, 10), std::string(10, 'b'));
}

TEST_F(ContextTest, AbsentFilesStayAbsent) {
  Context context;
  const std::string path = dir_ + "/none";
  EXPECT_EQ(context.files().read(path, 64), std::nullopt);
  write("none", "now\n");
  EXPECT_EQ(context.files().read(path, 64), std::nullopt);
  EXPECT_EQ(context.firstLine(path), std::nullopt);
}

// The first line of a file, blanks and tabs trimmed; nothing for a file that is not there or a folder.
TEST_F(ContextTest, TheFirstLineOfAFileAndNothingElse) {
  Context context;
  EXPECT_EQ(context.firstLine(write("release", "  6.1.0-18-amd64\t\n#1 SMP\n")), "6.1.0-18-amd64");
  EXPECT_EQ(context.firstLine(dir_ + "/missing"), std::nullopt);
  EXPECT_EQ(context.firstLine(dir_), std::nullopt);
}

// The programs' outputs: given ahead (a run that starts them together) they are not run again when read once
// each; the display runs them at every use.
TEST_F(ContextTest, OutputsGivenAheadServeTheOnceEachRun) {
  Context once(Reads::onceEach);
  once.setOutput(Program::whoami, "ann");
  once.setOutput(Program::lspci, "00:02.0 VGA compatible controller: X (rev 1)\n");
  EXPECT_EQ(once.output(Program::whoami), "ann");
  EXPECT_EQ(once.output(Program::lspci), "00:02.0 VGA compatible controller: X (rev 1)\n");
}

TEST_F(ContextTest, ThePicturesIdIsForcedOrKept) {
  Context context;
  EXPECT_EQ(context.pictureDistro(std::string("arch")).value, "arch");
  // Kept for the run: a later call, forced or not, gets the same id.
  EXPECT_EQ(context.pictureDistro(std::nullopt).value, "arch");
  EXPECT_FALSE(context.pictureDistro(std::nullopt).failure);
}

}  // namespace
}  // namespace facts
