#include "utils/args/args.h"

#include <gtest/gtest.h>

namespace utils::args {
namespace {

Options parse(std::vector<std::string> argv, int* userCalls = nullptr) {
  return parseArgs(argv, [userCalls] {
    if (userCalls) ++*userCalls;
    return std::string("ann");
  });
}

TEST(ParseArgs, WholeArgumentFlags) {
  Options o = parse({"--nouwu", "--usepng", "--noascii", "--nocolor"});
  EXPECT_FALSE(o.shoulduwuify);
  EXPECT_TRUE(o.usepng);
  EXPECT_TRUE(o.noascii);
  EXPECT_FALSE(o.hascolor);
  Options ignored = parse({"-nouwu", "--NOUWU", "--nouwu=1", "nouwu", "--help", "--usepng ", ""});
  EXPECT_TRUE(ignored.shoulduwuify);
  EXPECT_FALSE(ignored.usepng);
  EXPECT_FALSE(ignored.asciiforced);
  EXPECT_FALSE(ignored.Customascii);
}

TEST(ParseArgs, AsciiPathExpandsEveryTildeFromTheUserName) {
  int calls = 0;
  Options o = parse({"--ascii=~/art.txt"}, &calls);
  EXPECT_TRUE(o.Customascii);
  EXPECT_EQ(o.asciidir, "/home/ann/art.txt");
  EXPECT_EQ(parse({"--ascii=~/a~b"}).asciidir, "/home/ann/a/home/annb");
  Options empty = parse({"--ascii="}, &calls);
  EXPECT_TRUE(empty.Customascii);
  EXPECT_EQ(empty.asciidir, "");
  EXPECT_EQ(calls, 2);  // asked once per --ascii= argument, tilde or not
  EXPECT_EQ(parse({"--ascii=a", "--ascii=b"}).asciidir, "b");
}

TEST(ParseArgs, ForcedDistroLastOneWins) {
  Options o = parse({"--distro=ubuntu", "--distro=arch"});
  EXPECT_TRUE(o.asciiforced);
  EXPECT_EQ(o.forceddistro, "arch");
  Options empty = parse({"--distro="});
  EXPECT_TRUE(empty.asciiforced);
  EXPECT_EQ(empty.forceddistro, "");
  EXPECT_FALSE(parse({"--distro"}).asciiforced);
}

TEST(ParseArgs, PictureNamesAProtocolAndTheLastValidOneCounts) {
  using Mode = picture::PictureOption::Mode;
  struct Case {
    std::vector<std::string> argv;
    Mode mode;
    std::string_view protocol;  ///< the word of the protocol named
  };
  const Case cases[] = {
      {{}, Mode::automatic, ""},
      {{"--picture=kitty"}, Mode::named, "kitty"},
      {{"--picture=sixel"}, Mode::named, "sixel"},
      {{"--picture=iterm2"}, Mode::named, "iterm2"},
      {{"--picture=none"}, Mode::none, ""},
      {{"--picture=none", "--picture=auto"}, Mode::automatic, ""},
      {{"--picture=kitty", "--picture=Sixel", "--picture=", "--picture"}, Mode::named, "kitty"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.argv) shown += a + " ";
    const picture::PictureOption got = parse(c.argv).picture;
    EXPECT_EQ(got.mode, c.mode) << shown;
    EXPECT_EQ(got.protocol ? got.protocol->word : "", c.protocol) << shown;
  }
}

}  // namespace
}  // namespace utils::args
