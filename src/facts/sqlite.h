// Counting the rows of one table of an SQLite database straight from its file format, WAL included.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace facts::sqlite {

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

/// countTableRows over a database file and, when readWal is set, its write-ahead log: the newest copy of a
/// page in the log's committed frames (matching salts, valid checksums, up to the last commit frame) wins
/// over the main file's.
std::optional<uint64_t> countRows(const ReadAt& readMain, uint64_t mainSize, const ReadAt& readWal, uint64_t walSize,
                                  std::string_view table);

}  // namespace facts::sqlite
