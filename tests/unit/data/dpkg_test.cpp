/*
 * Checks how installed packages are counted from dpkg's status text by three routes: a scan for
 * Status lines, a reader that takes lines and yields one record a stanza, and functions that read
 * a status file together with the journal in its updates directory. The scan flags a continued
 * Status value, which it cannot judge, while the stanza reader joins the value first. Text that
 * dpkg would refuse gives no total from the file functions, unless the caller passes
 * Refusals::none. The file tests write real files below a temporary directory and read them with
 * small bounds, so that a few kilobytes are enough to cross them.
 */
#include "data/dpkg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/dpkg_file.h"
#include "sys/files.h"

namespace data::dpkg {
namespace {

// The third word of the value decides: "deinstall ok installed" still counts, "deinstall ok
// config-files" does not. A value with fewer than three words is flagged as continued, since its
// last word may stand on a following line.
TEST(DpkgStatusLines, InstalledStatusFieldsAndWhatDpkgRefuses) {
  struct Case {
    const char* what;
    const char* text;
    // The initialisers give installed, continued and refused in that order, and flags left out are
    // false. A refusal does not stop or reset the count: two installed Status fields in one stanza
    // give 2 with refused set, so the number means nothing until the flag has been looked at.
    StatusCount count;
  } cases[] = {
      {"installed", "Package: a\nStatus: install ok installed\n", {1}},
      {"held", "Package: a\nStatus: hold ok installed\n", {1}},
      {"half-installed", "Package: a\nStatus: install reinstreq half-installed\n", {0}},
      {"config-files", "Package: a\nStatus: deinstall ok config-files\n", {0}},
      {"deinstall, still installed", "Package: a\nStatus: deinstall ok installed\n", {1}},
      {"not-installed", "Package: a\nStatus: purge ok not-installed\n", {0}},
      {"triggers-pending", "Package: a\nStatus: install ok triggers-pending\n", {0}},
      {"fewer than three words: the rest may be continued", "Package: a\nStatus:installed\n", {1, true}},
      {"continued", "Package: a\nStatus: install ok\n installed\n", {0, true}},
      {"blanks after the word", "Package: a\nStatus: install ok installed \t\n", {1}},
      {"a longer word", "Package: a\nStatus: install ok installedx\n", {0}},
      {"a carriage return is part of the word", "Package: a\nStatus: install ok installed\r\n", {0}},
      {"another field's name", "Package: a\nXStatus: install ok installed\n", {0}},
      {"field names in any case", "package: a\nstatus: install ok installed\n\nSTATUS: hold ok installed\n", {2}},
      {"sTATUS", "Package: a\nsTATUS: install ok installed\n", {1}},
      {"a continuation line is no field", "Package: a\nDescription: x\n Status: install ok installed\n", {0}},
      {"stanzas",
       "Package: a\nStatus: install ok installed\n\nPackage: b\nStatus: hold ok installed\n\n"
       "Package: c\nStatus: deinstall ok config-files\n\nPackage: d\nStatus: install ok installed\n",
       {3}},
      {"empty lines between", "Status: install ok installed\n\n\n\nStatus: install ok installed\n", {2}},
      {"empty", "", {0}},
      // dpkg and dpkg-query stop at these with a parse error.
      {"no line feed at the end", "Package: a\nStatus: install ok installed", {1, false, true}},
      {"no line feed after an empty stanza", "Package: a\nStatus: install ok installed\n\n ", {1, false, true}},
      {"two Status fields",
       "Package: a\nStatus: install ok installed\nStatus: install ok installed\n",
       {2, false, true}},
      {"two in any case",
       "Package: a\nstatus: deinstall ok config-files\nSTATUS: install ok installed\n",
       {1, false, true}},
      {"a line of blanks ends no stanza",
       "Status: install ok installed\n \t\nStatus: install ok installed\n",
       {2, false, true}},
      {"in a later stanza",
       "Package: a\nStatus: install ok installed\n\nPackage: b\nStatus: hold ok installed\n"
       "Version: 1\nstatus: hold ok installed\n",
       {3, false, true}},
  };
  for (const Case& c : cases) {
    const StatusCount got = countStatusLines(c.text);
    EXPECT_EQ(got.installed, c.count.installed) << c.what;
    EXPECT_EQ(got.continued, c.count.continued) << c.what;
    EXPECT_EQ(got.refused, c.count.refused) << c.what;
  }
}

// The Status lines of one text are found alike whichever pieces of whole lines it comes in.
TEST(DpkgStatusLines, PiecesOfWholeLines) {
  const std::string text =
      "Package: a\nStatus: install ok installed\n\nPackage: b\nDescription: a text long enough for a vector scan\n"
      " of sixteen bytes\nstatus: hold ok installed\n\nPackage: c\nStatus: install ok config-files\n\n";
  // The bound is inclusive, so that an empty first piece (cut at 0) and an empty second piece (cut
  // at the end) are tried as well.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    // A cut is taken at the start or just after a line feed, because add is given whole lines
    // here.
    if (cut != 0 && text[cut - 1] != '\n') continue;
    StatusLines lines;
    lines.add(std::string_view(text).substr(0, cut));
    lines.add(std::string_view(text).substr(cut));
    // Packages a and b are installed and c has only its config-files left, which makes 2 with
    // neither flag set, wherever the cut falls.
    EXPECT_EQ(lines.end(true), (StatusCount{2})) << "cut at " << cut;
  }
  // Two Status fields of one stanza in two pieces.
  StatusLines lines;
  // No empty line ends the first piece, so the second goes on in the same stanza. The scanner must
  // remember across calls of add that the stanza already has a Status.
  lines.add("Package: a\nStatus: install ok installed\n");
  lines.add("Status: install ok installed\n");
  EXPECT_TRUE(lines.end(true).refused);
}

TEST(DpkgStanzas, RecordsOfStanzasWithAPackage) {
  std::vector<std::string> got;
  // Key and state are joined to one word, so that a single comparison checks the order, the keys
  // and the states of the records.
  Stanzas stanzas([&](Record r) { got.push_back(r.key + (r.installed ? "+" : "-")); });
  // The stanza with a Status but no Package yields no record. "Multi-Arch: same" adds the
  // architecture to the key, as in b:arm64, and the line of blanks after b's Status does not end
  // that stanza. For e the word "installed" continues Description, so its Status stays at "install
  // ok" and the record is e-.
  for (const char* l :
       {"Package: a", " Package: not-a-field", "Status: install ok installed", "", "", "Status: install ok installed",
        "", "Package:  b ", "Multi-Arch: same", "Architecture: arm64", "Status: hold ok installed", " \t", "",
        "Package: c", "Status: install ok config-files", "",
        // Field names in any case; a Status value goes on over its continuation lines, and only over those.
        "PACKAGE: d", "status: install", " ok", "\tinstalled", "", "package: e", "Status: install ok", "Description: x",
        " installed", "", "Package: f", "mULTI-aRCH: same", "ARCHITECTURE: i386", "STATUS: hold ok installed"})
    stanzas.line(l);
  // No empty line follows the last stanza, so f:i386 is delivered by end; without this call the
  // list would stop at e-.
  stanzas.end();
  EXPECT_EQ(got, (std::vector<std::string>{"a+", "b:arm64+", "c-", "d+", "e-", "f:i386+"}));
  EXPECT_FALSE(stanzas.refused());
}

TEST(DpkgStanzas, WhatDpkgRefuses) {
  struct Case {
    const char* what;
    std::vector<const char*> lines;
    bool lineFeedAtEnd;
    bool refused;
  } cases[] = {
      {"two Status fields", {"Package: a", "Status: install ok installed", "status: install ok installed"}, true, true},
      {"a line of blanks between",
       {"Package: a", "Status: install ok installed", " ", "Status: install ok installed"},
       true,
       true},
      {"one a stanza", {"Package: a", "Status: install ok installed", "", "Status: install ok installed"}, true, false},
      {"no line feed at the end", {"Package: a", "Status: install ok installed"}, false, true},
  };
  for (const Case& c : cases) {
    Stanzas stanzas([](const Record&) {});
    for (const char* l : c.lines) stanzas.line(l);
    // Lines are handed over without their line feeds, so the reader cannot tell whether the last
    // one had any; the caller has to say so here.
    stanzas.end(c.lineFeedAtEnd);
    EXPECT_EQ(stanzas.refused(), c.refused) << c.what;
  }
}

// Gives a test its own directory with an empty updates directory in it, the place where the tests
// put journal files beside the status file.
class DpkgFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer that
    // outlives the call, not a temporary or a literal.
    std::string tmpl = (std::filesystem::temp_directory_path() / "fluffyscan-dpkg.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(path("updates"));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }
  void file(const std::string& rel, const std::string& text) const {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // a reader opens the file. Opening truncates, which lets a test replace a file under the same
    // name.
    std::ofstream(path(rel), std::ios::binary) << text;
  }

  // The chunk of 64 bytes is shorter than some of the test lines, and the limit of 4096 bytes is
  // what the large journal files go past.
  sys::LineReading how_{.chunk = 64, .limit = 4096, .kind = sys::FileKind::regular, .wholeOrNothing = true};
  std::string dir_;
};

TEST_F(DpkgFiles, JournalRecordsInNameOrder) {
  // An empty directory and an absent one both give an empty map; nullopt is kept for a journal
  // that cannot be used.
  EXPECT_EQ(readJournal(path("updates"), how_), (std::map<std::string, bool>{}));
  EXPECT_EQ(readJournal(path("absent"), how_), (std::map<std::string, bool>{}));
  // 0001 is written before 0000 on purpose. In name order a is first unpacked and then installed,
  // so it must end as true; in order of writing it would end as false.
  file("updates/0001", "Package: a\nStatus: install ok installed\n");
  file("updates/0000", "Package: a\nStatus: install ok unpacked\n\nPackage: b\nStatus: install ok half-configured\n");
  // Only "Multi-Arch: same" puts the architecture into the key. So lib becomes lib:i386, while
  // tool keeps one key although its architecture is "all" here and amd64 in 0003.
  file("updates/0002",
       "Package: lib\nStatus: install ok installed\nMulti-Arch: same\nArchitecture: i386\n\n"
       "Package: tool\nStatus: install ok installed\nArchitecture: all\n");
  file("updates/0003", "Package: tool\nStatus: install ok installed\nArchitecture: amd64\n");
  file("updates/tmp.i", "Package: c\nStatus: install ok installed\n");  // dpkg's file being written: not yet
  file("updates/0004", "");
  EXPECT_EQ(readJournal(path("updates"), how_),
            (std::map<std::string, bool>{{"a", true}, {"b", false}, {"lib:i386", true}, {"tool", true}}));
  // A file dpkg refuses refuses the journal, and so the count.
  file("updates/0005", "Package: d\nStatus: install ok installed\nStatus: install ok installed\n");
  EXPECT_EQ(readJournal(path("updates"), how_), std::nullopt);
  file("updates/0005", "Package: d\nStatus: install ok installed");
  EXPECT_EQ(readJournal(path("updates"), how_), std::nullopt);
  file("status", "Package: e\nStatus: install ok installed\n");
  // The status file is well formed by itself, yet the refused journal file leaves no count.
  EXPECT_EQ(countInstalled(path("status"), how_), std::nullopt);
  file("updates/0005", "Package: d\nStatus: install ok installed\n");
  EXPECT_EQ(countInstalled(path("status"), how_), 5u);  // a, lib:i386, tool, d and e
  // Past the bound, one file or all of them together.
  file("updates/0006", std::string(4097, '\n'));
  EXPECT_EQ(readJournal(path("updates"), how_), std::nullopt);
  // 4000 bytes are within the limit alone, but the numbered files before it hold 369 bytes, and
  // 4369 together are past 4096.
  file("updates/0006", std::string(4000, '\n'));
  EXPECT_EQ(readJournal(path("updates"), how_), std::nullopt);
}

// The updates directory stays empty here, so the results come from the status file alone. An empty
// file counts 0, which is a valid answer and differs from nullopt.
TEST_F(DpkgFiles, StatusFileThatDpkgRefusesCountsNothing) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<uint64_t> count;
  } cases[] = {
      {"at rest", "Package: a\nStatus: install ok installed\n\nPackage: b\nStatus: install ok installed\n", 2},
      {"two Status fields", "Package: a\nStatus: install ok installed\nStatus: install ok installed\n", std::nullopt},
      {"no line feed at the end",
       "Package: a\nStatus: install ok installed\n\nPackage: b\nStatus: install ok installed", std::nullopt},
      {"both, read by stanzas", "Package: a\nStatus: install ok\n installed\nStatus: install ok installed\n",
       std::nullopt},
      {"continued, read by stanzas", "Package: a\nStatus: install ok\n installed\n\nPackage: b\n", 1},
      {"a line longer than a piece at the end",
       "Package: a\nStatus: install ok installed\nDescription: " + std::string(100, 'x') + "\n", 1},
      {"an empty file", "", 0},
  };
  for (const Case& c : cases) {
    file("status", c.text);
    EXPECT_EQ(countInstalled(path("status"), how_), c.count) << c.what;
  }
  // opkg's status file, in the same format, is read as it is.
  file("status", "Package: a\nStatus: install ok installed\n\nPackage: b\nStatus: install user installed");
  // Without refusals the missing line feed at the end is accepted, and "install user installed"
  // counts because its third word does.
  EXPECT_EQ(countInstalled(path("status"), how_, Refusals::none), 2u);
  file("status", "Package: a\nStatus: install ok\n installed\nStatus: install ok installed\n");
  // The two Status fields belong to one stanza, and a stanza counts as one package at most, hence
  // 1 and not 2.
  EXPECT_EQ(countInstalled(path("status"), how_, Refusals::none), 1u);
}

}  // namespace
}  // namespace data::dpkg
