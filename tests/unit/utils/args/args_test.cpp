/*
 * Hands argument lists to parseArgs through the parse helper and reads the fields of the Options
 * that come back. The helper's callback answers "ann" as the user name, so the expected home paths
 * are the same on every machine. The cases cover exact flags, arguments with a value after the
 * equals sign, and lists where a later argument replaces an earlier one.
 */
#include "utils/args/args.h"

#include <gtest/gtest.h>

namespace utils::args {
namespace {

// A given counter is added to and not reset, so one variable can count lookups across several
// parses.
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
  // Near misses leave the defaults standing: a single dash, upper case, an added value, missing
  // dashes and a trailing blank all fail the exact match, and nothing is reported as an error.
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
  // The inner tilde expands too: "a~b" turns into "a", "/home/ann" and "b".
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
  // An empty value still forces a distro, with an empty name; without the equals sign nothing is
  // forced.
  Options empty = parse({"--distro="});
  EXPECT_TRUE(empty.asciiforced);
  EXPECT_EQ(empty.forceddistro, "");
  EXPECT_FALSE(parse({"--distro"}).asciiforced);
}

TEST(ParseArgs, PictureNamesAProtocolAndTheLastValidOneCounts) {
  struct Case {
    std::vector<std::string> argv;
    PictureOption want;
  };
  const Case cases[] = {
      {{}, PictureOption::automatic},
      {{"--picture=kitty"}, PictureOption::kitty},
      {{"--picture=sixel"}, PictureOption::sixel},
      {{"--picture=iterm2"}, PictureOption::iterm2},
      {{"--picture=none"}, PictureOption::none},
      {{"--picture=none", "--picture=auto"}, PictureOption::automatic},
      {{"--picture=kitty", "--picture=Sixel", "--picture=", "--picture"}, PictureOption::kitty},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.argv) shown += a + " ";
    EXPECT_EQ(parse(c.argv).picture, c.want) << shown;
  }
}

}  // namespace
}  // namespace utils::args
