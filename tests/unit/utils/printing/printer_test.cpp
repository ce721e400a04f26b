#include "utils/printing/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/printing/logo.h"

namespace utils::printing {
namespace {

constexpr const char* kRst = "\x1b[0m";
const args::ColorTable kColors = {{"red", "<red>"}};

// A display whose writes, to either sink, are kept in order: "out:" or "err:" and the text of one write.
struct Recorded {
  args::Options options;
  std::vector<std::string> writes;
  Display display{[this](std::string_view t) { writes.push_back("out:" + std::string(t)); },
                  [this](std::string_view t) { writes.push_back("err:" + std::string(t)); }, kColors, options};
};

// One step of a layout: a piece (print), a piece and a row's end (println), or a row's end alone (newline).
struct Step {
  enum { print, println, newline } kind;
  std::string message, format;
};

void run(Recorded& r, std::string_view logo, const std::vector<Step>& steps) {
  r.display.setLogo(splitLogo(logo));
  for (const Step& s : steps) {
    if (s.kind != Step::newline) r.display.print(s.message, s.format);
    if (s.kind != Step::print) r.display.newLine();
  }
  r.display.printRemainingLogo();
}

std::string out(const std::string& text) { return "out:" + text; }

TEST(Display, RowsAndLogoCellsWriteByWrite) {
  struct Case {
    const char* name;
    std::string logo;
    std::vector<Step> steps;
    std::vector<std::string> writes;
  } cases[] = {
      {"logo rows left over follow the last text row",
       "a\nb\nc",
       {{Step::println, "x", "nouwu"}},
       {out("a  "), out(std::string("x") + kRst), out("\n"), out("b  "), out("\n"), out("c  "), out("\n")}},
      {"rows past the logo begin with blanks of its width",
       "ab",
       {{Step::println, "x", "nouwu"}, {Step::println, "y", "nouwu"}},
       {out("ab  "), out(std::string("x") + kRst), out("\n"), out("    "), out(std::string("y") + kRst), out("\n")}},
      {"pieces of one row share its logo cell",
       "L",
       {{Step::print, "1", "*"}, {Step::print, "2", "*"}, {Step::println, "3", "*"}},
       {out("L  "), out(std::string("1") + kRst), out(std::string("2") + kRst), out(std::string("3") + kRst),
        out("\n")}},
      {"a last piece without its line feed past the logo ends the display so",
       "L",
       {{Step::println, "1", "*"}, {Step::print, "2", "*"}},
       {out("L  "), out(std::string("1") + kRst), out("\n"), out("   "), out(std::string("2") + kRst)}},
      {"an in-progress row is ended by the remaining logo, without a cell of its own",
       "L\nM",
       {{Step::print, "1", "*"}},
       {out("L  "), out(std::string("1") + kRst), out("\n"), out("M  "), out("\n")}},
      {"a row ended with nothing on it still has its cell", "L", {{Step::newline, "", ""}}, {out("L  "), out("\n")}},
      {"the width counts code points, not bytes",
       "\xC3\xA4\xC3\xB6\nab",
       {},
       {out("\xC3\xA4\xC3\xB6  "), out("\n"), out("ab  "), out("\n")}},
      {"the piece is styled, transformed and reset in one write",
       "",
       {{Step::print, "router", "red"}, {Step::print, "router", "red|nouwu"}},
       {out("  "), out(std::string("<red>woUwUtew") + kRst), out(std::string("<red>router") + kRst)}},
      {"an unknown token is reported after the cell and before the piece",
       "",
       {{Step::print, "x", "green|bold|blue"}},
       {out("  "), "err:Unknown format code:  green\n", "err:Unknown format code:  blue\n",
        out(std::string("\x1b[1mx") + kRst)}},
  };
  for (const Case& c : cases) {
    Recorded r;
    run(r, c.logo, c.steps);
    EXPECT_EQ(r.writes, c.writes) << c.name;
  }
}

TEST(Display, OptionsAreReadAtEachPiece) {
  Recorded r;
  r.display.setLogo({});
  r.options.shoulduwuify = false;
  r.options.hascolor = false;
  r.display.print("router", "red|green");
  EXPECT_EQ(r.writes, (std::vector<std::string>{out(""), out(std::string("router") + kRst)}));
  r.writes.clear();
  r.options.shoulduwuify = true;
  r.display.print("ru", "*");
  EXPECT_EQ(r.writes, (std::vector<std::string>{out(std::string("wUwU") + kRst)}));
  EXPECT_EQ(r.display.logoIndex(), 1u);
  EXPECT_TRUE(r.display.isInProgressLine());
}

}  // namespace
}  // namespace utils::printing
