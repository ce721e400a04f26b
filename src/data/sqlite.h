// Counting the rows of one table of an SQLite database straight from its file format, WAL included.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace data::sqlite {

/// The fields of the 100-byte database header that a reader needs.
struct Header {
  uint32_t pageSize = 0;
  uint32_t usableSize = 0;  ///< page size less the bytes reserved at the end of each page
  uint32_t pageCount = 0;   ///< the header's own count, 0 when it is not to be trusted
  uint32_t encoding = 1;    ///< text encoding: 1 UTF-8, 2 UTF-16le, 3 UTF-16be
};

/// The header from the first 100 bytes of a database file; nothing when they are not a readable one.
std::optional<Header> parseHeader(std::string_view bytes);

/// Reads page number page (from 1) of a database into out, exactly one page; false when it is not there.
using ReadPage = std::function<bool(uint32_t page, std::string& out)>;

/// The number of rows of the table named table, by a walk of the schema b-tree and then of the table's
/// b-tree over readPage. Nothing when there is no such table or the pages are not a sound b-tree: a page
/// number out of 1..pageCount, a page reached twice, an unexpected page type, a cell out of its page.
std::optional<uint64_t> countTableRows(const ReadPage& readPage, uint32_t pageCount, const Header& header,
                                       std::string_view table);

/// Reads exactly length bytes at offset of one file into out; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, size_t length, std::string& out)>;

/// Read every committed frame of the log.
inline constexpr uint32_t kWholeLog = UINT32_MAX;

/// countTableRows over a database file and, when readWal is set, its write-ahead log: the newest copy of a
/// page in the log's committed frames (matching salts, valid checksums, up to the last commit frame) wins
/// over the main file's. With walFrames other than kWholeLog, only the first walFrames frames are read (none
/// for 0), and the last of them must be a commit.
std::optional<uint64_t> countRows(const ReadAt& readMain, uint64_t mainSize, const ReadAt& readWal, uint64_t walSize,
                                  std::string_view table, uint32_t walFrames = kWholeLog);

/// What a reader needs of the wal-index that SQLite keeps at the start of the file-shm beside a database in
/// WAL mode (in the byte order of the machine that wrote it).
struct WalIndex {
  uint32_t change = 0;      ///< counted up at every commit
  uint32_t maxFrame = 0;    ///< the frames of the log that the last commit made valid
  uint32_t backfilled = 0;  ///< the frames already copied into the database file
  uint32_t readMarks[5] = {};
};

/// The first kWalIndexBytes of a -shm file, and where its lock bytes lie.
inline constexpr size_t kWalIndexBytes = 136;
inline constexpr uint64_t kWalReadLock0 = 123;  ///< the lock of read mark i is the byte kWalReadLock0 + i
inline constexpr uint64_t kWalInUseLock = 128;  ///< held shared by every connection that uses the wal-index

/// The wal-index from the first kWalIndexBytes of a -shm file; nothing when its two header copies differ, its
/// checksum fails or it is not initialised.
std::optional<WalIndex> parseWalIndex(std::string_view shm);

/// The read mark a reader locks for the snapshot index describes: the largest mark at most maxFrame (the
/// reader then reads frames up to maxFrame, and no checkpoint copies frames past the mark); 0 (the database
/// file alone) when there is none and every frame is in the database file; nothing when neither holds.
std::optional<uint32_t> chooseReadMark(const WalIndex& index);

}  // namespace data::sqlite
