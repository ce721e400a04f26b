#include "facts/packages.h"

#include <algorithm>
#include <optional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "facts/sqlite.h"
#include "sys/config.h"
#include "sys/dir.h"
#include "sys/files.h"
#include "sys/io.h"

namespace facts {

namespace {

// Status and installed files are read 256 KiB at a time; only regular files, so a device in their place is
// never read without end.
constexpr sys::LineReading kLargeFile{.chunk = size_t{256} * 1024};
// One subfolder per package: far more than any installation holds.
constexpr size_t kMaxListed = size_t{1} << 22;

/// The position of the next line feed at or after from that is followed by c; npos when there is none.
/// Where SSE2 is there, 16 positions are tested at once: a status file of 10,000 packages is 6.5 MB, and a
/// search line by line (memchr for each line feed, then a compare) took 1.5 to 2 ms of the 2 ms the keyword
/// may cost; this takes about 0.5 ms.
size_t findLineStart(std::string_view text, size_t from, char c) {
#ifdef __SSE2__
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i wanted = _mm_set1_epi8(c);
  for (; from + 17 <= text.size(); from += 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from + 1));
    auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, lineFeed), _mm_cmpeq_epi8(next, wanted))));
    if (hits != 0) return from + static_cast<size_t>(__builtin_ctz(hits));
  }
#endif
  for (size_t at = text.find('\n', from); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == c) return at;
  }
  return std::string_view::npos;
}

/// Calls f with the rest of every line of lines that begins with prefix.
template <typename F>
void forEachLineStartingWith(std::string_view lines, std::string_view prefix, F f) {
  size_t at = 0;
  if (lines.substr(0, prefix.size()) != prefix) at = findLineStart(lines, 0, prefix[0]);
  while (at != std::string_view::npos) {
    if (lines[at] == '\n') ++at;
    size_t end = std::min(lines.find('\n', at), lines.size());
    std::string_view line = lines.substr(at, end - at);
    if (line.substr(0, prefix.size()) == prefix) f(line.substr(prefix.size()));
    at = end == lines.size() ? std::string_view::npos : findLineStart(lines, end, prefix[0]);
  }
}

/// count summed over the pieces of the large file at path; 0 when it cannot be opened.
uint64_t sumOverPieces(const std::string& path, uint64_t (*count)(std::string_view lines)) {
  uint64_t n = 0;
  sys::forEachLines(path, kLargeFile, [&](std::string_view lines) {
    n += count(lines);
    return true;
  });
  return n;
}

/// The subfolders of path; none when it cannot be listed.
std::vector<std::string> subfolders(const std::string& path) {
  std::vector<std::string> names;
  for (sys::DirEntry& e : sys::listFolder(path, kMaxListed)) {
    if (e.isDir) names.push_back(std::move(e.name));
  }
  return names;
}

}  // namespace

bool isInstalledStatus(std::string_view value) {
  size_t end = value.find_last_not_of(" \t");
  if (end == std::string_view::npos) return false;
  value = value.substr(0, end + 1);
  size_t start = value.find_last_of(" \t");
  return value.substr(start == std::string_view::npos ? 0 : start + 1) == "installed";
}

uint64_t countInstalledStatus(std::string_view lines) {
  uint64_t n = 0;
  forEachLineStartingWith(lines, "Status:", [&](std::string_view value) { n += isInstalledStatus(value) ? 1 : 0; });
  return n;
}

uint64_t countApkPackages(std::string_view lines) {
  uint64_t n = 0;
  forEachLineStartingWith(lines, "P:", [&](std::string_view) { ++n; });
  return n;
}

bool isCountedRuntime(std::string_view id) { return !id.ends_with(".Locale") && !id.ends_with(".Debug"); }

std::string formatPackages(std::span<const PackageCount> counts) {
  std::string text;
  for (const PackageCount& c : counts) {
    if (c.count == 0) continue;
    if (!text.empty()) text += ", ";
    text.append(std::to_string(c.count)).append(" (").append(c.manager).append(")");
  }
  return text;
}

uint64_t countDpkg(const std::string& statusFile) { return sumOverPieces(statusFile, countInstalledStatus); }

uint64_t countSqliteRows(const std::string& databaseFile, std::string_view table) {
  std::optional<sys::PagedFile> main = sys::PagedFile::open(databaseFile);
  if (!main) return 0;
  std::optional<sys::PagedFile> wal = sys::PagedFile::open(databaseFile + "-wal");
  auto readMain = [&](uint64_t offset, size_t length, std::string& out) { return main->readAt(offset, length, out); };
  sqlite::ReadAt readWal;
  if (wal) readWal = [&](uint64_t offset, size_t length, std::string& out) { return wal->readAt(offset, length, out); };
  return sqlite::countRows(readMain, main->size(), readWal, wal ? wal->size() : 0, table).value_or(0);
}

uint64_t countRpm(const std::string& databaseFile) { return countSqliteRows(databaseFile, "Sigmd5"); }

uint64_t countPacman(const std::string& localDir) { return subfolders(localDir).size(); }

uint64_t countApk(const std::string& installedFile) { return sumOverPieces(installedFile, countApkPackages); }

uint64_t countFlatpak(const std::string& installation) {
  uint64_t n = 0;
  const std::string apps = installation + "/app/";
  for (const std::string& id : subfolders(apps)) {
    if (sys::entryExists(apps + id + "/current")) ++n;
  }
  const std::string runtimes = installation + "/runtime/";
  for (const std::string& id : subfolders(runtimes)) {
    if (!isCountedRuntime(id)) continue;
    const std::string archs = runtimes + id + "/";
    for (const std::string& arch : subfolders(archs)) n += subfolders(archs + arch).size();
  }
  return n;
}

uint64_t countSnap(const std::string& snapDir) {
  uint64_t n = 0;
  for (const std::string& name : subfolders(snapDir)) n += name == "bin" ? 0 : 1;
  return n;
}

uint64_t countFlatpakInstallations(const std::string& systemInstallation) {
  uint64_t n = countFlatpak(systemInstallation);
  if (const std::string home = sys::getHome(); !home.empty()) n += countFlatpak(home + "/.local/share/flatpak");
  return n;
}

std::span<const PackageManager> packageManagers() {
  static constexpr PackageManager kManagers[] = {
      {"dpkg", "packagesDpkg", "/var/lib/dpkg/status", countDpkg},
      {"rpm", "packagesRpm", "/var/lib/rpm/rpmdb.sqlite", countRpm},
      {"pacman", "packagesPacman", "/var/lib/pacman/local", countPacman},
      {"apk", "packagesApk", "/lib/apk/db/installed", countApk},
      {"flatpak", "packagesFlatpak", "/var/lib/flatpak", countFlatpakInstallations},
      {"snap", "packagesSnap", "/snap", countSnap},
  };
  return kManagers;
}

PackageCounts countPackages() {
  PackageCounts counts;
  for (const PackageManager& m : packageManagers()) {
    const uint64_t n = m.count(m.database);
    counts.managers.push_back({m.name, n});
    counts.total += n;
  }
  return counts;
}

std::string packages() { return formatPackages(countPackages().managers); }

}  // namespace facts
