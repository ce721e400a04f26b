/*
 * Feeds argument lists to parseArgs and checks the resulting options, then tests the two helpers
 * for home paths and picture sizes directly. A fixed user name, "ann", replaces the real lookup,
 * so expected paths don't depend on who runs the tests. Much of the checking is about near misses:
 * a misspelt, incomplete or out-of-range argument leaves the default or the earlier valid value in
 * place.
 */
#include "utils/args/args.h"

#include <gtest/gtest.h>

namespace utils::args {
namespace {

// userCalls, if given, counts how often the parser asks for the user name. It is captured as a
// pointer, so the count adds up over several parses that share one counter.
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
  // Each of these is close to a flag but not equal to it: one dash, capitals, a value added, no
  // dashes, a trailing blank. None may change an option.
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
  // Both tildes are replaced, even the one inside a name: "/home/ann" + "/a" + "/home/ann" + "b".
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
  // An empty name still counts as forced; without the "=", as in the last check, the argument is
  // not the option at all.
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
    // The arguments joined by blanks, to tell which case failed.
    std::string shown;
    for (const std::string& a : c.argv) shown += a + " ";
    const picture::PictureOption got = parse(c.argv).picture;
    EXPECT_EQ(got.mode, c.mode) << shown;
    // The protocol pointer may be null, as when the mode is automatic or none; an empty word
    // stands for that in the table.
    EXPECT_EQ(got.protocol ? got.protocol->word : "", c.protocol) << shown;
  }
}

TEST(ParseArgs, ImageIsPictureModeAndTheLastOneCounts) {
  Options o = parse({"--image=/a.png", "--image=~/b.jpg"});
  EXPECT_TRUE(o.usepng);
  EXPECT_EQ(o.image, "~/b.jpg");  // HOME is Initargs' to add
  EXPECT_FALSE(parse({"--image"}).usepng);
  EXPECT_EQ(parse({}).image, "");
}

// The text changes only if it begins with "~/" and the home path is not empty. "~ann/" and a lone
// "~" stay as they are, and so does a tilde further in, unlike in --ascii=.
TEST(ExpandHome, OnlyALeadingTildeSlashFromHome) {
  EXPECT_EQ(expandHome("~/cat.png", "/home/ann"), "/home/ann/cat.png");
  EXPECT_EQ(expandHome("~/", "/home/ann"), "/home/ann/");
  EXPECT_EQ(expandHome("~ann/cat.png", "/home/ann"), "~ann/cat.png");
  EXPECT_EQ(expandHome("~", "/home/ann"), "~");
  EXPECT_EQ(expandHome("a/~/b", "/home/ann"), "a/~/b");
  EXPECT_EQ(expandHome("~/cat.png", ""), "~/cat.png");
}

// Both numbers start at 1 and need plain digits around one small "x". A leading zero is accepted,
// so "012x3" gives 12 x 3, while a sign, a blank or a number too large for an integer gives no
// size.
TEST(ParsePictureSize, ColumnsUpTo100RowsUpTo50AndTheLastValidOneCounts) {
  struct Case {
    std::string_view text;
    std::optional<PictureSize> want;
  };
  const Case cases[] = {
      {"12x12", PictureSize{12, 12}},
      {"1x1", PictureSize{1, 1}},
      {"100x50", PictureSize{100, 50}},
      {"30x8", PictureSize{30, 8}},
      {"012x3", PictureSize{12, 3}},
      {"101x1", std::nullopt},
      {"1x51", std::nullopt},
      {"0x5", std::nullopt},
      {"5x0", std::nullopt},
      {"5X5", std::nullopt},
      {"5x", std::nullopt},
      {"x5", std::nullopt},
      {"+5x5", std::nullopt},
      {"5x5x5", std::nullopt},
      {" 5x5", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999x5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parsePictureSize(c.text), c.want) << c.text;
  // 200 columns is past the limit and the last argument has no value, so 20 x 10 from the first
  // one stays.
  EXPECT_EQ(parse({"--picture-size=20x10", "--picture-size=200x10", "--picture-size"}).pictureSize,
            (PictureSize{20, 10}));
  EXPECT_EQ(parse({}).pictureSize, (PictureSize{12, 12}));
}

}  // namespace
}  // namespace utils::args
