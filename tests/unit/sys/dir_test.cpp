/*
 * Checks the folder listing against real folders, links and FIFOs made under /tmp. Each test fills
 * a fresh root_, lists it and compares names, which come sorted and cut to the limit given. The
 * helpers split a listing into its names and the names of its folders.
 */
#include "sys/dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sys {
namespace {

class ListFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the Xs, so this must be a writable array and not a
    // literal.
    char name[] = "/tmp/fluffyscan-dir-test.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_;
};

std::vector<std::string> names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> out;
  for (const DirEntry& e : entries) out.push_back(e.name);
  return out;
}

std::vector<std::string> folders(const std::vector<DirEntry>& entries) {
  std::vector<std::string> out;
  for (const DirEntry& e : entries)
    if (e.isDir) out.push_back(e.name);
  return out;
}

TEST_F(ListFolder, SortedNamesOfEveryKindWithoutDots) {
  for (const char* d : {"card0", "card0-HDMI-A-1", "BAT1"}) ASSERT_EQ(::mkdir((root_ + "/" + d).c_str(), 0755), 0);
  std::ofstream(root_ + "/AC");
  ASSERT_EQ(::symlink("card0", (root_ + "/BAT0").c_str()), 0);
  EXPECT_EQ(names(listFolder(root_, 100)), (std::vector<std::string>{"AC", "BAT0", "BAT1", "card0", "card0-HDMI-A-1"}));
  // A link to a folder counts as one.
  EXPECT_EQ(folders(listFolder(root_, 100)), (std::vector<std::string>{"BAT0", "BAT1", "card0", "card0-HDMI-A-1"}));
  // The limit keeps the first names in sorted order, not the first ones found.
  EXPECT_EQ(names(listFolder(root_, 2)), (std::vector<std::string>{"AC", "BAT0"}));
  EXPECT_TRUE(listFolder(root_, 0).empty());
}

TEST_F(ListFolder, OfALargerFolderTheFirstNames) {
  // More than twice the limit, made from both ends in turn, so that neither the order of making nor its
  // reverse (the folder orders of common file systems) is the order of names.
  auto name = [](int i) { return std::string("d").append(std::to_string(100 + i)); };
  std::vector<std::string> want;
  // Makes d199, d100, d198, d101 and so on. All numbers have three digits, so the order of text is
  // the order of numbers.
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(::mkdir((root_ + "/" + name(99 - i)).c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root_ + "/" + name(i)).c_str(), 0755), 0);
  }
  for (int i = 0; i < 7; ++i) want.push_back(name(i));
  EXPECT_EQ(folders(listFolder(root_, 7)), want);
  EXPECT_EQ(listFolder(root_, 1000).size(), 100u);
}

// isDir follows links, so a link to nothing and a link to a file are both listed but neither is a
// folder.
TEST_F(ListFolder, ALinkThatLeadsNowhereIsNoFolder) {
  ASSERT_EQ(::symlink("missing", (root_ + "/dangling").c_str()), 0);
  std::ofstream(root_ + "/file");
  ASSERT_EQ(::symlink("file", (root_ + "/to-file").c_str()), 0);
  EXPECT_EQ(names(listFolder(root_, 100)), (std::vector<std::string>{"dangling", "file", "to-file"}));
  EXPECT_TRUE(folders(listFolder(root_, 100)).empty());
}

TEST_F(ListFolder, NothingForWhatIsNotAFolder) {
  std::ofstream(root_ + "/file") << "text";
  // Nobody writes to the FIFO, so an open that waited for a writer would hang the test here.
  ASSERT_EQ(::mkfifo((root_ + "/fifo").c_str(), 0644), 0);
  for (const char* p : {"/file", "/fifo", "/missing"}) EXPECT_TRUE(listFolder(root_ + p, 100).empty()) << p;
}

}  // namespace
}  // namespace sys
