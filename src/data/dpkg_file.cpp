#include "data/dpkg_file.h"

#include <string_view>
#include <vector>

#include "data/dpkg.h"
#include "sys/config.h"
#include "sys/dir.h"

namespace data::dpkg {

namespace {

// dpkg merges its journal into the status file every few hundred changes; far more files than that is no
// journal dpkg wrote.
constexpr size_t kMaxJournalFiles = size_t{1} << 16;

bool isDigits(std::string_view name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
}

/// Hands each line of the file at path to stanzas and ends them; what the reading gave.
sys::LinesRead readStanzas(const std::string& path, const sys::LineReading& how, Stanzas& stanzas) {
  // A piece that ends without a line feed is the end of the file, unless it is the start of a line longer than
  // a piece, whose rest is skipped.
  bool lineFeedAtEnd = true;
  sys::LinesRead read = sys::forEachLines(path, how, [&](std::string_view lines) {
    lineFeedAtEnd = lines.ends_with('\n') || lines.size() == how.chunk;
    while (!lines.empty()) {
      size_t nl = lines.find('\n');
      stanzas.line(lines.substr(0, nl));
      lines.remove_prefix(nl == std::string_view::npos ? lines.size() : nl + 1);
    }
    return true;
  });
  stanzas.end(lineFeedAtEnd);
  return read;
}

}  // namespace

std::optional<std::map<std::string, bool>> readJournal(const std::string& updatesDir, const sys::LineReading& how) {
  std::map<std::string, bool> records;
  std::vector<sys::DirEntry> entries = sys::listFolder(updatesDir, kMaxJournalFiles + 1);
  if (entries.size() > kMaxJournalFiles) return std::nullopt;
  uint64_t bytes = 0;
  // Bytewise name order is dpkg's order: it writes names of digits, all of one length.
  for (const sys::DirEntry& e : entries) {
    if (e.isDir || !isDigits(e.name)) continue;
    Stanzas stanzas([&](Record r) { records[std::move(r.key)] = r.installed; });
    const sys::LinesRead read = readStanzas(updatesDir + "/" + e.name, how, stanzas);
    if (read.failure.kind == sys::Failure::tooLarge || stanzas.refused()) return std::nullopt;
    bytes += read.bytes.value_or(0);
    if (bytes > how.limit) return std::nullopt;
  }
  return records;
}

std::optional<uint64_t> countInstalled(const std::string& statusFile, const sys::LineReading& how, Refusals refusals) {
  std::optional<std::map<std::string, bool>> journal = readJournal(sys::parentDir(statusFile) + "/updates", how);
  if (!journal) return std::nullopt;
  uint64_t n = 0;
  bool refused = false;
  sys::LinesRead read;
  // The journal's record of a package replaces the status file's.
  auto byStanzas = [&] {
    n = 0;
    Stanzas stanzas([&](const Record& r) {
      if (!journal->contains(r.key)) n += r.installed ? 1 : 0;
    });
    sys::LinesRead lines = readStanzas(statusFile, how, stanzas);
    refused = stanzas.refused();
    for (const auto& [key, installed] : *journal) n += installed ? 1 : 0;
    return lines;
  };
  if (journal->empty()) {
    // The common case, a database at rest: only the Status lines matter.
    StatusLines status;
    bool lineFeedAtEnd = true;
    read = sys::forEachLines(statusFile, how, [&](std::string_view lines) {
      lineFeedAtEnd = lines.ends_with('\n') || lines.size() == how.chunk;
      status.add(lines);
      return !status.continued();
    });
    const StatusCount count = status.end(lineFeedAtEnd);
    if (count.continued) {
      read = byStanzas();
    } else {
      n = count.installed;
      refused = count.refused;
    }
  } else {
    read = byStanzas();
  }
  // A status file that is too large, or refused, counts nothing; one that is absent or unreadable, what the
  // journal holds.
  if (read.failure.kind == sys::Failure::tooLarge || (refused && refusals == Refusals::dpkg)) return std::nullopt;
  return n;
}

}  // namespace data::dpkg
