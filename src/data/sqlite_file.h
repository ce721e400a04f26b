// Counting the rows of a table of an SQLite database file that another program may be writing, as one snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace data::sqlite {

/// The rows of table in the database file at path and its log (path-wal), read as one state that the database
/// had at some moment, with the locks SQLite's own readers take: a shared lock on the database file and, while
/// a connection keeps the wal-index (path-shm), a read mark of it; where there is none, the files are compared
/// before and after the read. 0 when the file is absent or not a sound database with such a table; nothing
/// when no consistent read could be had within a few tries.
std::optional<uint64_t> countFileRows(const std::string& path, std::string_view table);

}  // namespace data::sqlite
