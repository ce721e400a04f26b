/*
 * Checks that KDE settings files are layered and decoded as KConfig does it. Texts go into a
 * Cascade from the lowest file to the highest, and a later value replaces an earlier one unless
 * the key, its group or the whole file was locked, so the order of the apply calls matters.
 * Variables are looked up through a function passed in, which keeps the results independent of the
 * environment the tests run in.
 */
#include "data/kconfig.h"

#include <gtest/gtest.h>

namespace data::kconfig {
namespace {

// Tells a variable that is set but empty from one that is not set; expansion turns both into
// nothing.
std::optional<std::string> ann(std::string_view name) {
  if (name == "HOME") return std::string("/home/ann");
  if (name == "EMPTY") return std::string();
  return std::nullopt;
}

TEST(KConfig, CascadeFlagsAndEscapes) {
  const Environment env = ann;
  Cascade c;
  c.apply(
      "[General]\nwidgetStyle[$e]=$HOME/x${HOME}y$$z$NOPE.\na=\\sLead\\tTab\\x41\\;\\qQ\\\\\n"
      "[Icons]\nTheme[$i]=Locked\n[Locked][$i]\nk=v\n",
      env);
  // Theme keeps the value locked below, and k is held by its group's lock. Name[de] is a
  // translation and does not answer for Name.
  c.apply("[General]\nwidgetStyle=User\n[Icons]\nTheme=Other\nName[de]=Lokal\n[Locked]\nk=w\n", env);
  EXPECT_EQ(c.value("General", "widgetStyle"), "User");
  EXPECT_EQ(c.value("General", "a"), " Lead\tTabA\\;\\qQ\\");
  EXPECT_EQ(c.value("Icons", "Theme"), "Locked");
  EXPECT_EQ(c.value("Icons", "Name"), std::nullopt);
  EXPECT_EQ(c.value("Locked", "k"), "v");
  Cascade expanded;
  expanded.apply("[General]\nwidgetStyle[$e]=$HOME/x${HOME}y$$z$NOPE.\ncmd[$e]=$(id)\n", env);
  // "$$" gives one dollar sign and the unset NOPE vanishes, leaving the full stop after it.
  EXPECT_EQ(expanded.value("General", "widgetStyle"), "/home/ann/x/home/anny$z.");
  // A value that asks for a command's output is given up whole: the key reads as unset.
  EXPECT_EQ(expanded.value("General", "cmd"), std::nullopt);
  // A file locked whole is the last that counts.
  Cascade closed;
  // [$i] ahead of the first group locks the file, so even font, which it never sets, cannot be
  // added later.
  closed.apply("[$i]\n[General]\nwidgetStyle=Kiosk\n", env);
  closed.apply("[General]\nwidgetStyle=User\nfont=X\n", env);
  EXPECT_EQ(closed.value("General", "widgetStyle"), "Kiosk");
  EXPECT_EQ(closed.value("General", "font"), std::nullopt);
}

TEST(KConfig, GroupsAndKeysAsKConfigReadsThem) {
  Cascade c;
  c.apply(
      "top=before any group\n[General][Sub]\nk=nested\n[Broken\nk=still Sub\n[Esc\\sGroup]\nk=escaped\n"
      "  # comment\n  spaced key  =  spaced value  \nno equals sign\n=empty key\n",
      ann);
  EXPECT_EQ(c.value("", "top"), "before any group");
  EXPECT_EQ(c.value("General/Sub", "k"), "still Sub") << "a group line without its bracket is no group";
  EXPECT_EQ(c.value("Esc Group", "k"), "escaped");
  EXPECT_EQ(c.value("Esc Group", "spaced key"), "spaced value");
  EXPECT_EQ(c.value("Esc Group", ""), std::nullopt);
  // [$d] deletes what the files below set, unless they locked it; [$i] in the group line locks the group.
  c.apply("[General][Sub]\nk[$d]=\n[Esc\\sGroup][$i]\nk=locked\n", ann);
  c.apply("[Esc\\sGroup]\nk=over\nnew=v\n", ann);
  EXPECT_EQ(c.value("General/Sub", "k"), std::nullopt);
  EXPECT_EQ(c.value("Esc Group", "k"), "locked");
  EXPECT_EQ(c.value("Esc Group", "new"), std::nullopt) << "a locked group takes nothing from files above";
}

TEST(KConfig, UnescapeAndExpand) {
  struct Case {
    const char* in;
    const char* unescaped;
    std::optional<std::string> expanded;
  };
  const Case cases[] = {
      {"plain", "plain", "plain"},
      {"\\s\\t\\n\\r\\\\", " \t\n\r\\", "\\s\\t\\n\\r\\\\"},
      {"\\x41\\x4a\\xg1", "AJ\\xg1", "\\x41\\x4a\\xg1"},
      {"a\\;b\\,c\\q", "a\\;b\\,c\\q", "a\\;b\\,c\\q"},
      {"trailing\\", "trailing", "trailing\\"},
      {"$HOME/x", "$HOME/x", "/home/ann/x"},
      {"${HOME}y$EMPTY.$NOPE|$$|$", "${HOME}y$EMPTY.$NOPE|$$|$", "/home/anny.|$|$"},
      {"${HOME", "${HOME", "/home/ann"},
      {"run $(id)", "run $(id)", std::nullopt},
  };
  // The two steps are checked apart on the same input: unescape leaves dollar signs alone and
  // expand leaves backslashes alone. A brace left open still expands, and a lone backslash at the
  // end is dropped by unescape.
  for (const Case& c : cases) {
    EXPECT_EQ(unescape(c.in), c.unescaped) << c.in;
    EXPECT_EQ(expand(c.in, ann), c.expanded) << c.in;
  }
}

}  // namespace
}  // namespace data::kconfig
