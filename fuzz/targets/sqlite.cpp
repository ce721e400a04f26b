// The SQLite reader over any bytes: a 4-byte little-endian length N, N bytes of database file, and the rest
// as its write-ahead log. Whatever the bytes, the walk ends and gives a count or nothing.
#include "facts/sqlite.h"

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
  std::optional<uint64_t> rows = facts::sqlite::countRows(reader(main), main.size(), reader(wal), wal.size(), "Sigmd5");
  // Every row is a cell of at least one byte on some page.
  FUZZ_CHECK(!rows || *rows <= bytes.size());
  return 0;
}
