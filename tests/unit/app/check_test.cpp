#include "app/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../source_file.h"
#include "app/layout.h"
#include "utils/printing/colors.h"

namespace app {
namespace {

// An input line and the messages it must give, in the order the checker reports them; an empty
// list means the line is accepted.
struct Case {
  std::string text;
  std::vector<std::string> problems;  ///< every problem, each on line 1
};

// Reduces problems to their messages so that a whole list compares in one step. A wrong line
// number is recorded with EXPECT, which lets the function go on and return the rest; ASSERT would
// not compile in a function that returns a value.
std::vector<std::string> texts(const std::vector<Problem>& problems) {
  std::vector<std::string> out;
  for (const Problem& p : problems) {
    EXPECT_EQ(p.line, 1u) << p.text;
    out.push_back(p.text);
  }
  return out;
}

// A line can give several problems: in "x 300 0 -1" the first and last components are named and
// the 0 between them passes. Control bytes do not reach a message as they are: ESC and BEL in the
// last row come out as "?", so that printing the message cannot drive the terminal.
TEST(CheckColorTable, NamesEachMistakeAndWhatWasMeant) {
  const Case cases[] = {
      {"orange 255 165 0", {}},
      {"orange 255 165 0 bright", {}},  // fields after the fourth are ignored on purpose
      {"", {}},
      {"bleu 0,0,255", {"the components are separated by commas: did you mean bleu 0 0 255?"}},
      {"red 255, 0, 0", {"the components are separated by commas: did you mean red 255 0 0?"}},
      {"grey 128 128", {"too few fields: a colour is NAME RED GREEN BLUE, separated by single blanks"}},
      {"cyan #00ffff", {"\"#00ffff\" is hexadecimal: did you mean cyan 0 255 255?"}},
      {"cyan #00ffzz", {"too few fields: a colour is NAME RED GREEN BLUE, separated by single blanks"}},
      {"teal\t0\t128\t128",
       {"too few fields: a colour is NAME RED GREEN BLUE, separated by single blanks (a tab is not a blank)"}},
      {"x 300 0 -1",
       {"component 300 is outside 0 to 255, which terminals take",
        "component -1 is outside 0 to 255, which terminals take"}},
      {"x 1 O 0x10",
       {"component \"O\" is not a decimal number, so it counts as 0",
        "component \"0x10\" is not a decimal number, so it counts as 0"}},
      {"x 1  2 3", {"an empty component (two blanks in a row)"}},
      {" red 1 2 3", {"the colour's name is empty (the line begins with a blank)"}},
      {"red 255 0 0\r", {"the line ends in a carriage return (a file saved with CRLF line ends?)"}},
      {"x\x1b[2J 1 2", {"too few fields: a colour is NAME RED GREEN BLUE, separated by single blanks"}},
      {"x 1 2 \x1b]0;t\a", {"component \"?]0;t?\" is not a decimal number, so it counts as 0"}},
  };
  // Whole lists are compared, so an extra, missing or reordered message fails as much as a wrong
  // one.
  for (const Case& c : cases) EXPECT_EQ(texts(checkColorTable(c.text)), c.problems) << "line \"" << c.text << "\"";
}

TEST(CheckColorTable, CountsLinesFromOne) {
  auto problems = checkColorTable("red 255 0 0\n\ngrey 128 128\nblue 0 0 255\nbleu 0,0,255\n");
  // ASSERT, because the next lines index the list and would read past its end if it were shorter.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].line, 3u);
  EXPECT_EQ(problems[1].line, 5u);
  EXPECT_TRUE(checkColorTable(utils::printing::kDefaultColors).empty());
}

TEST(CheckLayout, NamesEachMistakeAndWhatWasMeant) {
  const std::vector<std::string_view> colors = {"red", "blue", "white"};
  const Case cases[] = {
      {"infoln blue hostname", {}},
      {"print red|bold|italic|nouwu|* x", {}},
      {"println red ", {}},
      {"   ", {}},
      {"# a comment", {}},
      {"#print red x\r", {}},  // does nothing in a run, so no carriage return to speak of either
      {"infoln blue hostnme", {"unknown keyword \"hostnme\": did you mean hostname?"}},
      {"info red Hostname", {"unknown keyword \"Hostname\": did you mean hostname?"}},
      {"infolm blue distro", {"unknown action \"infolm\": did you mean infoln?"}},
      {"PRINT red x", {"unknown action \"PRINT\": did you mean print?"}},
      {"show red x", {"unknown action \"show\": the actions are print, println, info, infoln, run and runln"}},
      {"print bleu x", {"unknown format token \"bleu\": did you mean blue?"}},
      {"print red|bld x", {"unknown format token \"bld\": did you mean bold?"}},
      {"print orange x",
       {"unknown format token \"orange\": not a colour of the colour table, nor bold, italic, nouwu or *"}},
      {"print  red x", {"the format is empty (two blanks in a row?): * stands for no styling"}},
      {"print red| x", {"an empty format token in \"red|\""}},
      {"infoln blue hostname ", {"unknown keyword \"hostname \" (it ends in a blank): did you mean hostname?"}},
      {"info red  hostname", {"unknown keyword \" hostname\" (two blanks after the format?): did you mean hostname?"}},
      {"infoln blue uptime\r", {"the line ends in a carriage return (a file saved with CRLF line ends?)"}},
      {"info red memory", {"unknown keyword \"memory\": did you mean memoryUsed, memoryAll or memoryUsage?"}},
      {"info red Hello world",
       {"unknown keyword \"Hello world\": info and infoln name a fact, print and println show text"}},
      {"infoln hostname",
       {"too few words: a statement is ACTION FORMAT TEXT, separated by single blanks: did you mean infoln * "
        "hostname?"}},
      {"println red",
       {"too few words: a statement is ACTION FORMAT TEXT, separated by single blanks: the text is missing"}},
      {"println", {"too few words: a statement is ACTION FORMAT TEXT, separated by single blanks"}},
      {"print\tred\tx",
       {"too few words: a statement is ACTION FORMAT TEXT, separated by single blanks (a tab is not a blank)"}},
      {"print bleu|bld x",
       {"unknown format token \"bleu\": did you mean blue?", "unknown format token \"bld\": did you mean bold?"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(checkLayout(c.text, colors)), c.problems) << "line \"" << c.text << "\"";
}

// After the limit, one line saying so, on the line where the checking stopped: many bad lines, or one line of
// more bad tokens than the limit.
TEST(CheckLayout, AtMostTheLimitOfProblemsAFile) {
  const std::string note = "too many problems: the rest of the file is not checked";
  std::string lines;
  for (int i = 0; i < 150; ++i) lines += "print bleu x\n";
  std::string tokens = "print red";
  for (int i = 0; i < 150; ++i) tokens += "|bleu";
  struct {
    std::string text;
    size_t noteLine;
  } cases[] = {{lines, 101}, {tokens + " x\nprint bleu x\n", 1}};
  for (const auto& c : cases) {
    const std::vector<Problem> problems = checkLayout(c.text, {"red", "blue"});
    ASSERT_EQ(problems.size(), 101u) << c.noteLine;
    EXPECT_EQ(problems[99].text, "unknown format token \"bleu\": did you mean blue?");
    EXPECT_EQ(problems[100].text, note);
    EXPECT_EQ(problems[100].line, c.noteLine);
  }
  // Exactly the limit, with or without a line feed after the last line, or followed by good lines: nothing
  // was left unchecked. The note comes with a further problem, on its line.
  const std::string hundred = lines.substr(0, 100 * 13);
  for (const std::string& text : {hundred.substr(0, hundred.size() - 1), hundred, hundred + "print red x\n"})
    EXPECT_EQ(checkLayout(text, {"red", "blue"}).size(), 100u) << text.size();
  const std::vector<Problem> more = checkLayout(hundred + "print red x\nprint bleu x", {"red", "blue"});
  ASSERT_EQ(more.size(), 101u);
  EXPECT_EQ(more[100].line, 102u);
  EXPECT_EQ(more[100].text, note);
  std::string colours;
  for (int i = 0; i < 100; ++i) colours += "grey 128 128\n";
  EXPECT_EQ(checkColorTable(colours).size(), 100u);
}

TEST(CheckLayout, TheDefaultLayoutWithTheDefaultColours) {
  EXPECT_TRUE(checkLayout(kDefaultLayout, {"red", "green", "blue", "white", "magenta"}).empty());
  // Without magenta, the layout's one use of it is named on its line.
  auto problems = checkLayout(kDefaultLayout, {"red", "green", "blue", "white"});
  // Exactly one problem also shows that the other four names cover the remaining colours of the
  // layout.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 2u);
}

TEST(ClosestSpelling, OnlyWhatIsCloseEnoughToBeMeant) {
  const std::vector<std::string_view> words = {"hostname", "shell", "red", "bold", "blue"};
  struct Spelling {
    const char* word;
    const char* meant;  ///< nullptr: nothing is close
  } cases[] = {
      {"hostnme", "hostname"}, {"hsotname", "hostname"}, {"HOSTNAME", "hostname"}, {"shel", "shell"},  {"bleu", "blue"},
      {"bld", "bold"},         {"rde", "red"},           {"hostnm", "hostname"},   {"green", nullptr}, {"hst", nullptr},
      {"", nullptr},           {"x", nullptr},
  };
  EXPECT_FALSE(closestSpelling("red", {}));
  EXPECT_EQ(texts(checkLayout("print red x", {})),
            std::vector<std::string>{
                "unknown format token \"red\": not a colour of the colour table, nor bold, italic, nouwu or *"});
  for (const Spelling& c : cases) {
    auto got = closestSpelling(c.word, words);
    if (c.meant) {
      EXPECT_EQ(got, std::optional<std::string_view>(c.meant)) << c.word;
    } else {
      EXPECT_FALSE(got) << c.word << " gave " << *got;
    }
  }
}

// The example layouts that the manual page shows are installed as files, blanks at line ends included, and
// pass the check with the colours the manual gives them.
TEST(CheckLayout, TheManualsExamplesAreTheInstalledFiles) {
  const std::string manual = sourceFile("man/fluffyscan.1");
  const std::string marker = ".\\\" examples/";
  size_t examples = 0;
  for (size_t at = manual.find(marker); at != std::string::npos; at = manual.find(marker, at + 1)) {
    const size_t eol = manual.find('\n', at);
    const std::string file = manual.substr(at + 4, eol - at - 4);
    const size_t begin = manual.find(".EX\n", eol) + 4, end = manual.find(".EE\n", begin);
    ASSERT_LT(begin, end) << file;
    std::string shown;
    for (size_t i = begin; i < end; ++i) {
      if (manual.compare(i, 4, "\\(ti") == 0) {
        shown += '~';
        i += 3;
      } else if (manual[i] == '\\' && i + 1 < end &&
                 std::string_view(" -e").find(manual[i + 1]) != std::string_view::npos) {
        shown += manual[i + 1] == 'e' ? '\\' : manual[i + 1];
        ++i;
      } else {
        shown += manual[i];
      }
    }
    EXPECT_EQ(sourceFile(file), shown) << file;
    EXPECT_TRUE(checkLayout(shown, {"red", "green", "blue", "white", "magenta", "orange"}).empty()) << file;
    ++examples;
  }
  EXPECT_GE(examples, 3u);
  // Every example whose lines end in blanks is one of them (those are the blanks a terminal's copy drops), but
  // the default layout, which the first runs write themselves.
  for (size_t at = manual.find(".EX\n"); at != std::string::npos; at = manual.find(".EX\n", at + 1)) {
    const std::string_view block(manual.data() + at, manual.find(".EE\n", at) - at);
    const size_t before = manual.rfind(".in +4n\n", at);
    const bool marked = before != std::string::npos && before > 0 &&
                        manual.rfind(marker, before) != std::string::npos &&
                        manual.find('\n', manual.rfind(marker, before)) + 1 == before;
    const size_t said = manual.rfind("The default layout file", at);
    const bool defaultLayout = said != std::string::npos && at - said < 200;
    EXPECT_TRUE(marked || defaultLayout || block.find("\\ \n") == std::string_view::npos)
        << "an example with blanks at line ends that is no file: " << block.substr(0, 60);
  }
}

// The distance by the whole table, as the definition gives it: insertions, deletions, substitutions and swaps of
// two neighbours, letter case ignored.
size_t alignmentDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> t(a.size() + 1, std::vector<size_t>(b.size() + 1));
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (size_t i = 0; i <= a.size(); ++i) t[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) t[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const bool same = lower(a[i - 1]) == lower(b[j - 1]);
      t[i][j] = std::min({t[i - 1][j] + 1, t[i][j - 1] + 1, t[i - 1][j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        t[i][j] = std::min(t[i][j], t[i - 2][j - 2] + 1);
    }
  }
  return t[a.size()][b.size()];
}

// Against every word compared one by one: the closest, the first written of equally close ones, within one
// edit for a word of up to 4 bytes and two for a longer one, and closer than the candidate's own length. Words
// of few letters, so that many are close, share beginnings and differ in case.
TEST(ClosestSpelling, TheSameAsComparingEveryWord) {
  std::mt19937 random(7);
  auto word = [&](size_t most) {
    std::string w(random() % (most + 1), 'a');
    for (char& c : w) c = "abcAB"[random() % 5];
    return w;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> owned;
    for (int i = 0; i < 40; ++i) owned.push_back(word(7));
    const std::vector<std::string_view> words(owned.begin(), owned.end());
    for (int q = 0; q < 20; ++q) {
      const std::string query = word(9);
      const size_t limit = query.size() <= 4 ? 1 : 2;
      std::optional<std::string_view> meant;
      size_t closest = limit + 1;
      for (std::string_view w : words) {
        const size_t d = alignmentDistance(query, w);
        if (d < closest && d < w.size()) {
          closest = d;
          meant = w;
        }
      }
      const auto got = closestSpelling(query, words);
      ASSERT_EQ(got.has_value(), meant.has_value()) << query << " round " << round;
      // The same word, not only the same spelling: the first written of its equals.
      if (meant) {
        EXPECT_EQ(got->data(), meant->data()) << query << ": " << *got << " for " << *meant;
      }
    }
  }
}

}  // namespace
}  // namespace app
