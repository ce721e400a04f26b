// The SQLite reader over any bytes: a 4-byte little-endian length N, N bytes of database file, and the rest
// as its write-ahead log (and as a wal-index). Whatever the bytes, the walk ends and gives a count or nothing.
#include "data/sqlite.h"

#include <cstring>
#include <string>

#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t mainSize = 0;
  std::memcpy(&mainSize, data, 4);
  const std::string_view bytes = fuzz::asText(data + 4, size - 4);
  const std::string_view main = bytes.substr(0, mainSize);
  const std::string_view wal = bytes.substr(main.size());
  auto reader = [](std::string_view file) {
    return [file](uint64_t offset, size_t length, std::string& out) {
      if (offset > file.size() || length > file.size() - offset) return false;
      out.assign(file.substr(offset, length));
      return true;
    };
  };
  std::optional<uint64_t> rows = data::sqlite::countRows(reader(main), main.size(), reader(wal), wal.size(), "Sigmd5");
  // Every row is a cell of at least one byte on some page.
  FUZZ_CHECK(!rows || *rows <= bytes.size());
  // The same log bytes as a wal-index: a read mark chosen is one that may be read up to.
  if (std::optional<data::sqlite::WalIndex> index = data::sqlite::parseWalIndex(wal)) {
    std::optional<uint32_t> mark = data::sqlite::chooseReadMark(*index);
    FUZZ_CHECK(!mark || *mark < 5);
    FUZZ_CHECK(!mark || *mark == 0 || index->readMarks[*mark] <= index->maxFrame);
    FUZZ_CHECK(!mark || *mark != 0 || index->backfilled == index->maxFrame);
  }
  return 0;
}
