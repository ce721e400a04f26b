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
    char name[] = "/tmp/fluffyscan-dir-test.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_;
};

TEST_F(ListFolder, SortedNamesOfEveryKindWithoutDots) {
  for (const char* d : {"card0", "card0-HDMI-A-1", "BAT1"}) ASSERT_EQ(::mkdir((root_ + "/" + d).c_str(), 0755), 0);
  std::ofstream(root_ + "/AC");
  ASSERT_EQ(::symlink("card0", (root_ + "/BAT0").c_str()), 0);
  EXPECT_EQ(listFolder(root_, 100), (std::vector<std::string>{"AC", "BAT0", "BAT1", "card0", "card0-HDMI-A-1"}));
  EXPECT_EQ(listFolder(root_, 2).size(), 2u);
  EXPECT_TRUE(listFolder(root_, 0).empty());
}

TEST_F(ListFolder, NothingForWhatIsNotAFolder) {
  std::ofstream(root_ + "/file") << "text";
  ASSERT_EQ(::mkfifo((root_ + "/fifo").c_str(), 0644), 0);
  for (const char* p : {"/file", "/fifo", "/missing"}) EXPECT_TRUE(listFolder(root_ + p, 100).empty()) << p;
}

}  // namespace
}  // namespace sys
