#include "app/commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace app {
namespace {

TEST(OutputPieces, OneALineWithControlsButTabsMadeSafe) {
  struct Case {
    std::string output;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"", {""}},
      {"\n\n\n", {""}},
      {"main\n", {"main"}},
      {"no line feed", {"no line feed"}},
      {"a\nb\n\nc\n\n", {"a", "b", "", "c"}},
      {"\nafter an empty line", {"", "after an empty line"}},
      {"a\tb\t", {"a\tb\t"}},
      // An escape sequence, a carriage return, a bell and bytes that are not UTF-8 each become "?", one column.
      {"\x1b[31mred\x1b[0m", {"?[31mred?[0m"}},
      {"50%\rdone", {"50%?done"}},
      {"\a\xff\xfe\tz", {"???\tz"}},
      {"a\r\nb\r\n", {"a?", "b?"}},
  };
  for (const Case& c : cases) EXPECT_EQ(outputPieces(c.output), c.pieces) << "output \"" << c.output << "\"";
}

constexpr std::string_view kPasswd =
    "root:x:0:0:root:/root:/bin/bash\n"
    "ann:x:1000:1000:Ann:/home/ann:/bin/bash\n"
    "bob:x:1001:1001:Bob:/home/bob:/bin/bash\n"
    "carl:x:1002:100:Carl:/home/carl:/bin/bash\n"
    "dora:x:1003:1003:Dora:/home/dora:/bin/bash\n"
    "eve:x:1004:1003:Eve:/home/eve:/bin/bash\n";
constexpr std::string_view kGroups =
    "root:x:0:\n"
    "users:x:100:ann\n"
    "ann:x:1000:\n"
    "bob:x:1001:bob\n"
    "bobs:x:1006:bob\n"
    "dora:x:1003:\n"
    "shared:x:1005:ann,bob\n"
    "annplus:x:1007:ann,bob\n";

TEST(IsPrivateGroup, TheUsersOwnGroupWithNoOtherMember) {
  struct Case {
    gid_t gid;
    uid_t user;
    bool isPrivate;
  };
  const Case cases[] = {
      {1000, 1000, true},   // ann's primary group, no one else's
      {1001, 1001, true},   // bob's, which also lists bob as a member
      {1006, 1001, true},   // a group of bob alone that is not his primary one
      {0, 0, true},         // root's
      {1000, 1001, false},  // ann's, asked for bob
      {100, 1000, false},   // ann listed, carl's primary group
      {1003, 1003, false},  // dora's primary group, also eve's
      {1005, 1000, false},  // ann and bob
      {1007, 1000, false},  // ann and bob, ann's name first
      {2000, 1000, false},  // not in the group file
      {1000, 4242, false},  // a user the account file does not know
  };
  for (const Case& c : cases)
    EXPECT_EQ(isPrivateGroup(c.gid, c.user, kPasswd, kGroups), c.isPrivate) << "gid " << c.gid << " user " << c.user;
}

TEST(WritableByOthers, AnotherOwnerEveryoneOrAGroupNotTheUsersOwn) {
  struct Case {
    uid_t owner;
    mode_t mode;
    bool privateGroup;
    const char* why;
  };
  const Case cases[] = {
      {1000, 0644, false, ""},
      {1000, 0755 | S_IFDIR, false, ""},
      {0, 0755 | S_IFDIR, false, ""},
      {1000, 0664, true, ""},
      {1000, 0664, false, "/h/conf is writable by its group (gid 100), which is not the user's own"},
      {1000, 0646, true, "/h/conf is writable by every user"},
      {1000, 01777 | S_IFDIR, false, "/h/conf is writable by every user"},
      {1001, 0644, false, "/h/conf belongs to another user (uid 1001)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(writableByOthers({"/h/conf", c.owner, 100, c.mode}, 1000, c.privateGroup), c.why) << std::oct << c.mode;
}

TEST(PathsThatDecide, TheFileAndEachFolderUpToHome) {
  using V = std::vector<std::string>;
  EXPECT_EQ(pathsThatDecide("/nonexistent-home/.config/fluffyscan/conf", "/nonexistent-home"),
            (V{"/nonexistent-home/.config/fluffyscan/conf", "/nonexistent-home/.config/fluffyscan",
               "/nonexistent-home/.config", "/nonexistent-home"}));
  EXPECT_EQ(pathsThatDecide("/nonexistent-home//.config/fluffyscan/conf", "/nonexistent-home/"),
            (V{"/nonexistent-home/.config/fluffyscan/conf", "/nonexistent-home/.config/fluffyscan",
               "/nonexistent-home/.config", "/nonexistent-home"}));
  // Without HOME, up to the root.
  EXPECT_EQ(pathsThatDecide("/.config/fluffyscan/conf", ""),
            (V{"/.config/fluffyscan/conf", "/.config/fluffyscan", "/.config", "/"}));
}

// A layout that is a link into a folder of dotfiles: that folder and those above it count too.
TEST(PathsThatDecide, ALinkedLayoutAddsTheFoldersItLiesIn) {
  char folder[] = "/tmp/fluffyscan-commands.XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string home = std::string(folder) + "/home", dots = std::string(folder) + "/dots";
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dots.c_str(), 0755), 0);
  ASSERT_EQ(::close(::creat((dots + "/conf").c_str(), 0644)), 0);
  ASSERT_EQ(::symlink((dots + "/conf").c_str(), (home + "/conf").c_str()), 0);
  const std::vector<std::string> paths = pathsThatDecide(home + "/conf", home);
  EXPECT_EQ(paths[0], home + "/conf");
  EXPECT_EQ(paths[1], home);
  ASSERT_GE(paths.size(), 5u);
  EXPECT_EQ(paths[2], dots + "/conf");
  EXPECT_EQ(paths[3], dots);
  EXPECT_EQ(paths[4], folder);
  EXPECT_EQ(paths.back(), "/");
  ::unlink((home + "/conf").c_str());
  ::unlink((dots + "/conf").c_str());
  ::rmdir(home.c_str());
  ::rmdir(dots.c_str());
  ::rmdir(folder);
}

}  // namespace
}  // namespace app
