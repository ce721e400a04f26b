/*
 * Checks what Display sends to its two sinks, write by write, so that the grouping of text into
 * writes is tested along with the text itself. A test sets a logo, prints pieces and ends rows,
 * and flushes; Display puts a logo cell before the first piece of each row. Recorded keeps both
 * sinks in one list, which makes the order between output and error messages visible.
 */
#include "utils/printing/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/printing/colors.h"
#include "utils/printing/logo.h"

namespace utils::printing {
namespace {

constexpr const char* kRst = "\x1b[0m";
const ColorTable kColors("red 1 2 3");
const std::string kRed = rgb(1, 2, 3);

// A display whose writes, to either sink, are kept in order: "out:" or "err:" and the text of one write.
struct Recorded {
  // Declared before display, which is built from it and sees later changes to it; writes also
  // comes first because the sinks append to it.
  args::Options options;
  std::vector<std::string> writes;
  // Both sinks capture this, so a copy of a Recorded would still write into the original's list.
  // Each test uses its object in place.
  Display display{[this](std::string_view t) { writes.push_back("out:" + std::string(t)); },
                  [this](std::string_view t) { writes.push_back("err:" + std::string(t)); }, kColors, options};
};

// One statement of a layout: a piece (print), a piece and a row's end (println), or a row's end alone (newline).
struct Step {
  enum { print, println, newline } kind;
  std::string message, format;
};

// Plays a whole layout: println is print followed by newLine. The flush after each step gives one
// write per statement, and the logo rows not yet used come last.
void run(Recorded& r, std::string_view logo, const std::vector<Step>& steps) {
  r.display.setLogo(splitLogo(logo));
  for (const Step& s : steps) {
    if (s.kind != Step::newline) r.display.print(s.message, s.format);
    if (s.kind != Step::print) r.display.newLine();
    r.display.flush();
  }
  r.display.printRemainingLogo();
}

std::string out(const std::string& text) { return "out:" + text; }

TEST(Display, OneWritePerStatement) {
  const std::string rst = kRst;
  struct Case {
    const char* name;
    std::string logo;
    std::vector<Step> steps;
    // Expected writes in order. Logo "ab" measures 2 + 2 = 4, so the first row begins with "ab"
    // and two blanks, and the row past the logo with four blanks. An empty logo still has one
    // empty row, hence the two blanks before "router".
    std::vector<std::string> writes;
  } cases[] = {
      {"the logo rows left over follow the last text row, in one write",
       "a\nb\nc",
       {{Step::println, "x", "nouwu"}},
       {out("a  x" + rst + "\n"), out("b  \nc  \n")}},
      {"rows past the logo begin with blanks of its width",
       "ab",
       {{Step::println, "x", "nouwu"}, {Step::println, "y", "nouwu"}},
       {out("ab  x" + rst + "\n"), out("    y" + rst + "\n")}},
      {"pieces of one row share its logo cell",
       "L",
       {{Step::print, "1", "*"}, {Step::print, "2", "*"}, {Step::println, "3", "*"}},
       {out("L  1" + rst), out("2" + rst), out("3" + rst + "\n")}},
      {"a last piece without its line feed past the logo ends the display so",
       "L",
       {{Step::println, "1", "*"}, {Step::print, "2", "*"}},
       {out("L  1" + rst + "\n"), out("   2" + rst)}},
      {"an in-progress row is ended by the remaining logo, without a cell of its own",
       "L\nM",
       {{Step::print, "1", "*"}},
       {out("L  1" + rst), out("\nM  \n")}},
      {"a row ended with nothing on it still has its cell", "L", {{Step::newline, "", ""}}, {out("L  \n")}},
      {"the width counts code points, not bytes", "\xC3\xA4\xC3\xB6\nab", {}, {out("\xC3\xA4\xC3\xB6  \nab  \n")}},
      {"the piece is styled, transformed and reset",
       "",
       {{Step::print, "router", "red"}, {Step::print, "router", "red|nouwu"}},
       {out("  " + kRed + "woUwUtew" + rst), out(kRed + "router" + rst)}},
      {"an unknown token is reported after the cell, which goes out first, and before the piece",
       "",
       {{Step::print, "x", "green|bold|blue"}},
       {out("  "), "err:Unknown format code:  green\n", "err:Unknown format code:  blue\n", out("\x1b[1mx" + rst)}},
  };
  for (const Case& c : cases) {
    Recorded r;
    run(r, c.logo, c.steps);
    EXPECT_EQ(r.writes, c.writes) << c.name;
  }
}

TEST(Display, WhatIsHeldGoesOutBeforeAWriteOutsideTheRowsAndOnce) {
  Recorded r;
  r.display.setLogo({"L"});
  r.display.print("1", "*");
  // print only holds the text; nothing reaches a sink before a flush or a write.
  EXPECT_TRUE(r.writes.empty());
  r.display.write("<picture>");
  // The held piece already went out ahead of the picture, so this flush must add no third write.
  r.display.flush();
  EXPECT_EQ(r.writes, (std::vector<std::string>{out("L  1" + std::string(kRst)), out("<picture>")}));
}

TEST(Display, OptionsAreReadAtEachPiece) {
  Recorded r;
  // With no rows at all there are no blanks before the piece, unlike splitLogo(""), whose single
  // empty row gives two.
  r.display.setLogo({});
  r.options.shoulduwuify = false;
  r.options.hascolor = false;
  // With colour off, red adds no sequence and green, which is not in the table, is not reported.
  r.display.print("router", "red|green");
  r.display.flush();
  EXPECT_EQ(r.writes, (std::vector<std::string>{out(std::string("router") + kRst)}));
  r.writes.clear();
  r.options.shoulduwuify = true;
  r.display.print("ru", "*");
  r.display.flush();
  EXPECT_EQ(r.writes, (std::vector<std::string>{out(std::string("wUwU") + kRst)}));
  // Two pieces on one row used one logo row, and with no newLine the row is still open.
  EXPECT_EQ(r.display.logoIndex(), 1u);
  EXPECT_TRUE(r.display.isInProgressLine());
}

}  // namespace
}  // namespace utils::printing
