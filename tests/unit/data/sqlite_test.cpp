/*
 * Tests the SQLite reader at two levels: header and wal-index parsing on bytes, and row counts on
 * whole database files. The files come from a Python script, whose manifest names for each file a
 * table and the row count to expect. Tests that use files make a temporary directory first, fill
 * it through makeFixtures and remove it at the end.
 */
#include "data/sqlite.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "facts/packages.h"
#include "sys/files.h"

namespace data {
namespace {

// Builds a 100-byte database header that is valid by default, so that a test can spoil one thing
// at a time. The magic is 15 characters; the zero that ends it in the format comes from the fill.
std::string headerBytes(uint16_t pageSize, uint8_t reserved, std::string_view magic = "SQLite format 3") {
  std::string b(100, '\0');
  b.replace(0, magic.size(), magic);
  // Numbers in the header are big-endian: 4096 is stored as 0x10, 0x00.
  b[16] = static_cast<char>(pageSize >> 8);
  b[17] = static_cast<char>(pageSize & 0xFF);
  b[18] = b[19] = 1;
  b[20] = static_cast<char>(reserved);
  b[21] = 64;
  b[22] = b[23] = 32;
  b[31] = 7;  // seven pages, trusted only while the change counter matches offset 92
  // The low bytes of the change counter (offset 24) and of its copy at offset 92: equal, so the
  // page count is believed.
  b[27] = b[95] = 3;
  b[59] = 1;
  return b;
}

TEST(SqliteHeader, PageSizesAndRejects) {
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t pageSize;  // 0: rejected
    uint32_t usable;
  } cases[] = {
      {"4096", headerBytes(4096, 0), 4096, 4096},
      {"1 stands for 65536", headerBytes(1, 0), 65536, 65536},
      {"reserved bytes", headerBytes(1024, 32), 1024, 992},
      {"too few usable bytes", headerBytes(512, 40), 0, 0},
      {"not a power of two", headerBytes(1000, 0), 0, 0},
      {"below 512", headerBytes(256, 0), 0, 0},
      {"other magic", headerBytes(4096, 0, "SQLite format 2"), 0, 0},
      {"too short", headerBytes(4096, 0).substr(0, 99), 0, 0},
  };
  for (const Case& c : cases) {
    std::optional<sqlite::Header> h = sqlite::parseHeader(c.bytes);
    EXPECT_EQ(h ? h->pageSize : 0, c.pageSize) << c.what;
    EXPECT_EQ(h ? h->usableSize : 0, c.usable) << c.what;
  }
  std::string stale = headerBytes(4096, 0);
  EXPECT_EQ(sqlite::parseHeader(stale)->pageCount, 7u);
  // The copy now says 4 against a counter of 3, so the header still parses but its page count is
  // given as 0, meaning unknown.
  stale[95] = 4;
  EXPECT_EQ(sqlite::parseHeader(stale)->pageCount, 0u) << "a count older than the change counter is not used";
}

/// Runs make_sqlite_fixtures.py into dir for the cases named (all when none) and returns its manifest.
std::string makeFixtures(const std::string& dir, const std::string& cases = "") {
  // The names in cases stay unquoted so that the shell passes each one as its own argument.
  std::string command = "/usr/bin/python3 " FLUFFYSCAN_TEST_TOOLS "/make_sqlite_fixtures.py " + dir + " " + cases;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  if (pipe == nullptr) return "";
  std::string manifest;
  char buf[4096];
  // The output is read to its end before pclose, so the script can neither block on a full pipe
  // nor lose its reader halfway.
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) manifest.append(buf, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return manifest;
}

// Returns an empty text on failure, which callers must check before building paths from it.
// mkdtemp writes the final name over the X's in place, hence the mutable data().
std::string makeTempDir() {
  std::string dir = (std::filesystem::temp_directory_path() / "fluffyscan-sqlite.XXXXXX").string();
  return mkdtemp(dir.data()) != nullptr ? dir : "";
}

// Databases made at test time by Python's sqlite3 module, each counted by sqlite3 itself and by the reader.
TEST(SqliteRows, CountsWhatSqlite3Counts) {
  std::string dir = makeTempDir();
  ASSERT_FALSE(dir.empty());
  std::string manifest = makeFixtures(dir);

  // Files for which sqlite3's own count must be 0. Without that check, a fixture that came out
  // readable would pass unnoticed as long as both counts agreed.
  const std::set<std::string> corrupt = {"truncated", "random",    "random-pages", "self-child",
                                         "past-end",  "loop-128k", "loop-2m",      "loop-distinct"};
  std::set<std::string> seen;
  std::istringstream lines(manifest);
  std::string file, table;
  uint64_t expected = 0;
  // Stops at the first entry that does not read as name, table and number; the comparison of seen
  // after the loop catches a manifest that ended early.
  while (lines >> file >> table >> expected) {
    seen.insert(file);
    EXPECT_EQ(facts::countSqliteRows(dir + "/" + file, table), expected) << file;
    if (corrupt.count(file) != 0) {
      EXPECT_EQ(expected, 0u) << file << ": sqlite3 read a database meant to be corrupt";
    }
  }
  EXPECT_EQ(seen, (std::set<std::string>{"empty",
                                         "one",
                                         "many",
                                         "page512",
                                         "page65536",
                                         "no-table",
                                         "long-schema",
                                         "wal-committed",
                                         "wal-uncommitted",
                                         "wal-new-table",
                                         "wal-bad-checksum",
                                         "wal-index",
                                         "truncated",
                                         "random",
                                         "random-pages",
                                         "self-child",
                                         "past-end",
                                         "loop-128k",
                                         "loop-2m",
                                         "loop-distinct"}));
  std::filesystem::remove_all(dir);
}

// The wal-index of a live connection, copied from its -shm: the log's frames are all committed, and the read
// mark a reader takes is one at most the last commit.
TEST(SqliteWalIndex, ReadsWhatTheConnectionKept) {
  std::string dir = makeTempDir();
  ASSERT_FALSE(dir.empty());
  makeFixtures(dir, "wal-index");
  std::string shm;
  {
    std::optional<sys::PagedFile> f = sys::PagedFile::open(dir + "/wal-index-shm");
    ASSERT_TRUE(f && f->readAt(0, sqlite::kWalIndexBytes, shm));
  }
  // A log is a 32-byte header and then frames of 24 bytes plus one 4096-byte page: 3 frames make
  // 32 + 3 * 4120 = 12392 bytes.
  const uint64_t frames = (std::filesystem::file_size(dir + "/wal-index-wal") - 32) / (24 + 4096);
  std::optional<sqlite::WalIndex> index = sqlite::parseWalIndex(shm);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->maxFrame, frames);
  EXPECT_GT(frames, 0u);
  std::optional<uint32_t> mark = sqlite::chooseReadMark(*index);
  ASSERT_TRUE(mark);
  // The choice is an index into readMarks, not a frame number.
  EXPECT_LE(index->readMarks[*mark], index->maxFrame);
  std::string torn = shm;
  torn[16] ^= 1;  // the first copy's frame count
  EXPECT_FALSE(sqlite::parseWalIndex(torn)) << "copies that differ";
  // The index header is stored twice, 48 bytes each. Copying the changed first one over the second
  // makes them agree again, so only the checksum is left to reject it.
  torn.replace(48, 48, torn.substr(0, 48));
  EXPECT_FALSE(sqlite::parseWalIndex(torn)) << "both copies changed alike: the checksum";
  EXPECT_FALSE(sqlite::parseWalIndex(shm.substr(0, 135)));
  std::filesystem::remove_all(dir);
}

// Slot 0 is the special one: it stands for reading the database file alone and is chosen only when
// the log is fully copied back, as with 30 of 30 frames. With 10 of 30 copied the file would lack
// commits, so there is no choice at all. This is also why the second row gives slot 1, though slot
// 0 holds the same mark.
TEST(SqliteWalIndex, ReadMarkChoice) {
  // Larger than any maxFrame here, so an unused slot cannot count as a mark at most the last
  // commit.
  constexpr uint32_t unused = 0xFFFFFFFF;
  struct Case {
    const char* what;
    uint32_t maxFrame, backfilled;
    uint32_t marks[5];
    std::optional<uint32_t> chosen;
  } cases[] = {
      {"the largest mark at most the last commit", 90, 10, {0, 40, 90, 120, unused}, 2},
      {"a mark of 0 reads the database file and no frame", 50, 0, {0, 0, unused, unused, unused}, 1},
      {"every mark past the commit, all copied: the file alone", 30, 30, {0, 60, 70, unused, unused}, 0},
      {"every mark past the commit, frames not copied: none", 30, 10, {0, 60, unused, unused, unused}, std::nullopt},
  };
  for (const Case& c : cases) {
    sqlite::WalIndex index;
    index.maxFrame = c.maxFrame;
    index.backfilled = c.backfilled;
    std::copy(std::begin(c.marks), std::end(c.marks), index.readMarks);
    EXPECT_EQ(sqlite::chooseReadMark(index), c.chosen) << c.what;
  }
}

// Schema cells that claim a record header of 64 KiB over an overflow page that points at itself, each leaf's
// cell pointers all at one cell or at distinct such cells: the whole walk stays within its bounds.
TEST(SqliteRows, HostileSchemaCostsLittle) {
  std::string dir = makeTempDir();
  ASSERT_FALSE(dir.empty());
  std::istringstream lines(makeFixtures(dir, "loop-128k loop-2m loop-distinct"));
  std::string file, table;
  uint64_t expected = 0;
  int cases = 0;
  while (lines >> file >> table >> expected) {
    ++cases;
    // A steady clock, so that a change of the system time cannot distort the measurement.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(facts::countSqliteRows(dir + "/" + file, table), 0u) << file;
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 100) << file;
  }
  // Guards against an empty manifest, with which the loop would check nothing and the test would
  // pass.
  EXPECT_EQ(cases, 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace data
