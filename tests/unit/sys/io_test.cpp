/*
 * Checks making files and folders on a real file system. Each test works in a fresh folder and
 * looks at what is left on disk as well as at the Error returned. An Error is true when something
 * failed, so EXPECT_FALSE means success.
 */
#include "sys/io.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "sys/files.h"

namespace sys {
namespace {

// A fresh folder for one test, removed with what the test left in it.
class IoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "fluffyscan-io.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // Unlinks files only. A test that makes folders has to remove them itself, or the rmdir after
    // this loop fails.
    for (const std::string& name : names()) ::unlink((dir + "/" + name).c_str());
    ::rmdir(dir.c_str());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    if (DIR* d = ::opendir(dir.c_str())) {
      while (dirent* e = ::readdir(d))
        if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") result.emplace_back(e->d_name);
      ::closedir(d);
    }
    return result;
  }
  void write(const std::string& name, std::string_view text) {
    int fd = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }
  std::string dir;
};

TEST_F(IoTest, CreateNewFileIsWholeAndReplacesNothing) {
  const std::string path = dir + "/colors";
  ASSERT_FALSE(createNewFile(path, "red 255 0 0"));
  EXPECT_EQ(readFileOrEmpty(path), "red 255 0 0");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // A mask of 022, for example, gives 0644: the new file has the mode a plain open would give it.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // link fails when its target exists, which keeps the first contents. The error names the path
  // asked for, not a temporary one.
  Error again = createNewFile(path, "other");
  EXPECT_STREQ(again.op, "link");
  EXPECT_EQ(again.error, EEXIST);
  EXPECT_EQ(again.path, path);
  EXPECT_EQ(readFileOrEmpty(path), "red 255 0 0");
  EXPECT_EQ(names(), std::vector<std::string>{"colors"});  // no temporary file left
}

TEST_F(IoTest, MakeDirsNamesTheFolderThatFailed) {
  write("file", "x");
  EXPECT_FALSE(makeDirs(dir + "/a/b"));
  EXPECT_TRUE(pathExists(dir + "/a/b"));
  EXPECT_FALSE(makeDirs(dir + "/a/b"));  // nothing left to make
  // "file" is no folder, so making "c" inside it fails first, and "d" is not the one reported.
  Error failure = makeDirs(dir + "/file/c/d");
  EXPECT_STREQ(failure.op, "mkdir");
  EXPECT_EQ(failure.path, dir + "/file/c");
  EXPECT_EQ(failure.error, ENOTDIR);
  ::rmdir((dir + "/a/b").c_str());
  ::rmdir((dir + "/a").c_str());
}

}  // namespace
}  // namespace sys
