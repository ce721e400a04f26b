#include "facts/dpkg.h"

#include <vector>

#include "facts/common.h"
#include "facts/packages.h"
#include "sys/config.h"
#include "sys/dir.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

// dpkg merges its journal into the status file every few hundred changes; far more files than that, or more bytes
// than a status file may have, is no journal dpkg wrote.
constexpr size_t kMaxJournalFiles = size_t{1} << 16;

bool isDigits(std::string_view name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
}

// Calls fn(line) for each line of lines, a piece of whole lines (the last one may be cut short).
template <typename Fn>
void forEachLineOf(std::string_view lines, Fn&& fn) {
  while (!lines.empty()) {
    size_t nl = lines.find('\n');
    fn(lines.substr(0, nl));
    lines.remove_prefix(nl == std::string_view::npos ? lines.size() : nl + 1);
  }
}

}  // namespace

void DpkgStanzas::line(std::string_view text) {
  if (sys::trimBlanks(text).empty()) {
    end();
    return;
  }
  if (text.front() == ' ' || text.front() == '\t') {
    // A continuation line belongs to the field before it; only Status's words matter here.
    if (inStatus_) status_.append("\n").append(text);
    return;
  }
  inStatus_ = false;
  auto value = [&](std::string_view field) -> std::optional<std::string_view> {
    if (!startsWithCaseless(text, field)) return std::nullopt;
    return sys::trimBlanks(text.substr(field.size()));
  };
  if (auto v = value("Package:")) {
    package_ = *v;
  } else if (auto a = value("Architecture:")) {
    arch_ = *a;
  } else if (auto m = value("Multi-Arch:")) {
    multiArchSame_ = *m == "same";
  } else if (startsWithCaseless(text, "Status:")) {
    status_ = text.substr(7);
    inStatus_ = true;
  }
}

void DpkgStanzas::end() {
  if (!package_.empty()) {
    // dpkg keeps one instance of a package per architecture only for "Multi-Arch: same"; any other instance
    // replaces the one there is, whatever its architecture (a cross-grade).
    std::string key = multiArchSame_ ? package_ + ":" + arch_ : package_;
    onRecord_({std::move(key), isInstalledStatus(status_)});
  }
  package_.clear();
  arch_.clear();
  status_.clear();
  multiArchSame_ = inStatus_ = false;
}

std::optional<std::map<std::string, bool>> readDpkgJournal(const std::string& updatesDir) {
  std::map<std::string, bool> records;
  std::vector<sys::DirEntry> entries = sys::listFolder(updatesDir, kMaxJournalFiles + 1);
  if (entries.size() > kMaxJournalFiles) return std::nullopt;
  uint64_t bytes = 0;
  DpkgStanzas stanzas([&](DpkgRecord r) { records[std::move(r.key)] = r.installed; });
  // Bytewise name order is dpkg's order: it writes names of digits, all of one length.
  for (const sys::DirEntry& e : entries) {
    if (e.isDir || !isDigits(e.name)) continue;
    const sys::LinesRead read = sys::forEachLines(updatesDir + "/" + e.name, kPackageFile, [&](std::string_view lines) {
      forEachLineOf(lines, [&](std::string_view l) { stanzas.line(l); });
      return true;
    });
    stanzas.end();
    if (read.failure == sys::Failure::tooLarge) return std::nullopt;
    bytes += read.bytes.value_or(0);
    if (bytes > kPackageFileLimit) return std::nullopt;
  }
  return records;
}

std::optional<uint64_t> countDpkg(const std::string& statusFile) {
  std::optional<std::map<std::string, bool>> journal = readDpkgJournal(sys::parentDir(statusFile) + "/updates");
  if (!journal) return std::nullopt;
  uint64_t n = 0;
  sys::LinesRead read;
  // The journal's record of a package replaces the status file's.
  auto byStanzas = [&] {
    n = 0;
    DpkgStanzas stanzas([&](const DpkgRecord& r) {
      if (!journal->contains(r.key)) n += r.installed ? 1 : 0;
    });
    sys::LinesRead bytes = sys::forEachLines(statusFile, kPackageFile, [&](std::string_view lines) {
      forEachLineOf(lines, [&](std::string_view l) { stanzas.line(l); });
      return true;
    });
    stanzas.end();
    for (const auto& [key, installed] : *journal) n += installed ? 1 : 0;
    return bytes;
  };
  if (journal->empty()) {
    // The common case, a database at rest: only the Status lines matter, found without reading each line.
    bool continued = false;
    read = sys::forEachLines(statusFile, kPackageFile, [&](std::string_view lines) {
      std::optional<uint64_t> here = countInstalledStatus(lines);
      continued = !here;
      n += here.value_or(0);
      return !continued;
    });
    if (continued) read = byStanzas();
  } else {
    read = byStanzas();
  }
  // A status file that is too large counts nothing; one that is absent or unreadable, what the journal holds.
  if (read.failure == sys::Failure::tooLarge) return std::nullopt;
  return n;
}

}  // namespace facts
