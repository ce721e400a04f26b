// dpkg's database as dpkg itself reads it: the status file with the journal of updates/ applied over it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sys/files.h"

namespace data::dpkg {

/// The records of the journal files of an updates/ folder (names of digits only, applied in name order, a later
/// record replacing an earlier one of the same key), each file read as how says; nothing when the journal is
/// beyond the bounds (a file, or all of them, past how.limit bytes) or dpkg refuses a file of it.
std::optional<std::map<std::string, bool>> readJournal(const std::string& updatesDir, const sys::LineReading& how);

/// Whether a file that dpkg refuses counts nothing (dpkg's own database) or counts as it reads (opkg's, in the same
/// format, whose reader takes such a file as it is).
enum class Refusals { dpkg, none };

/// The installed packages of the database whose status file is statusFile, its journal in updates/ beside it
/// applied: 0 when neither can be read; nothing when the count cannot be known: a file past how.limit, or, with
/// Refusals::dpkg, one that dpkg refuses (dpkg and dpkg-query then stop with a parse error).
std::optional<uint64_t> countInstalled(const std::string& statusFile, const sys::LineReading& how,
                                       Refusals refusals = Refusals::dpkg);

}  // namespace data::dpkg
