#include "facts/packages.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "data/dpkg_file.h"
#include "data/sqlite_file.h"
#include "facts/appearance.h"
#include "facts/context.h"
#include "facts/settings_files.h"
#include "sys/config.h"
#include "sys/dir.h"
#include "sys/files.h"
#include "sys/io.h"
#include "sys/text.h"

namespace facts {

namespace {

// One subfolder per package: far more than any installation holds.
constexpr size_t kMaxListed = size_t{1} << 22;
// A deployed ref's metadata is a key file of a few lines.
constexpr size_t kFlatpakMetadataLimit = size_t{1} << 20;

/// Calls f with the rest of every line of lines that begins with prefix.
template <typename F>
void forEachLineStartingWith(std::string_view lines, std::string_view prefix, F f) {
  const char first = prefix[0];
  size_t at = lines.starts_with(prefix) ? 0 : sys::findLineFeedBefore(lines, 0, first, first, first);
  while (at != std::string_view::npos) {
    if (lines[at] == '\n') ++at;
    size_t end = std::min(lines.find('\n', at), lines.size());
    std::string_view line = lines.substr(at, end - at);
    if (line.starts_with(prefix)) f(line.substr(prefix.size()));
    at = end == lines.size() ? std::string_view::npos : sys::findLineFeedBefore(lines, end, first, first, first);
  }
}

/// The subfolders of path; none when it cannot be listed.
std::vector<std::string> subfolders(const std::string& path) {
  std::vector<std::string> names;
  for (sys::DirEntry& e : sys::listFolder(path, kMaxListed)) {
    if (e.isDir) names.push_back(std::move(e.name));
  }
  return names;
}

/// The subfolders of path that are folders themselves, not symbolic links to one.
std::vector<std::string> realSubfolders(const std::string& path) {
  std::vector<std::string> names;
  for (sys::DirEntry& e : sys::listFolder(path, kMaxListed)) {
    struct stat st {};
    if (e.isDir && ::lstat((path + e.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      names.push_back(std::move(e.name));
  }
  return names;
}

/// How often needle occurs in text.
uint64_t occurrences(std::string_view text, std::string_view needle) {
  uint64_t n = 0;
  for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

/// The whole regular file at path, at most sys::kFileLimit bytes; nothing when it cannot be read.
std::optional<std::string> wholeFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  sys::ReadResult r = sys::readFile(path);
  if (!r.ok()) return std::nullopt;
  return std::move(r.data);
}

/// The packages of one nix profile, and the file they were counted from (so that two profiles that lead to
/// the same manifest count it once).
std::pair<uint64_t, std::pair<dev_t, ino_t>> nixProfile(const std::string& profile) {
  using Count = uint64_t (*)(std::string_view);
  static constexpr std::pair<const char*, Count> kManifests[] = {{"/manifest.json", countNixManifestJson},
                                                                 {"/manifest.nix", countNixManifestNix}};
  for (auto [name, count] : kManifests) {
    const std::string path = profile + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) continue;
    if (std::optional<std::string> text = wholeFile(path)) return {count(*text), {st.st_dev, st.st_ino}};
  }
  return {0, {0, 0}};
}

/// The entries of folder that are regular files (or links to them).
uint64_t regularFiles(const std::string& folder) {
  uint64_t n = 0;
  for (const sys::DirEntry& e : sys::listFolder(folder, kMaxListed)) {
    struct stat st {};
    if (!e.isDir && ::stat((folder + "/" + e.name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++n;
  }
  return n;
}

}  // namespace

uint64_t countNixManifestNix(std::string_view text) { return occurrences(text, "type = \"derivation\";"); }

uint64_t countNixManifestJson(std::string_view text) { return occurrences(text, "\"storePaths\""); }

uint64_t countXbpsInstalled(std::string_view plist) {
  static constexpr std::string_view kKey = "<key>state</key>";
  static constexpr std::string_view kInstalled = "<string>installed</string>";
  uint64_t n = 0;
  for (size_t at = plist.find(kKey); at != std::string_view::npos; at = plist.find(kKey, at + kKey.size())) {
    size_t value = plist.find_first_not_of(" \t\r\n", at + kKey.size());
    if (value != std::string_view::npos && plist.substr(value).starts_with(kInstalled)) ++n;
  }
  return n;
}

uint64_t countGuixManifest(std::string_view text) {
  // (manifest (version N) (packages ((ENTRY ...) (ENTRY ...)))): the lists one level inside the list that
  // follows the word packages, at depth 2.
  size_t depth = 0;
  size_t listDepth = 0;  // the depth of the packages list once inside it, else 0
  bool afterPackages = false;
  uint64_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // A string, with its backslash escapes.
      for (++i; i < text.size() && text[i] != '"'; ++i) i += text[i] == '\\' ? 1 : 0;
    } else if (c == ';') {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '(') {
      ++depth;
      if (afterPackages) {
        listDepth = depth;
        afterPackages = false;
      } else if (listDepth != 0 && depth == listDepth + 1) {
        ++n;
      }
    } else if (c == ')') {
      if (depth == 0) return 0;
      if (depth == listDepth) return n;
      --depth;
    } else if (depth == 2 && listDepth == 0 && text.substr(i).starts_with("packages") && text[i - 1] == '(') {
      afterPackages = true;
      i += 7;
    }
  }
  return 0;
}

uint64_t countApkPackages(std::string_view lines) {
  uint64_t n = 0;
  forEachLineStartingWith(lines, "P:", [&](std::string_view) { ++n; });
  return n;
}

std::string formatPackages(std::span<const PackageCount> counts) {
  std::vector<std::string> shown;
  for (const PackageCount& c : counts) {
    if (c.count.value_or(0) != 0) shown.push_back(std::to_string(*c.count) + " (" + std::string(c.manager) + ")");
  }
  return sys::join(shown, ", ");
}

std::optional<uint64_t> countSqliteRows(const std::string& databaseFile, std::string_view table) {
  return data::sqlite::countFileRows(databaseFile, table);
}

std::optional<uint64_t> countRpm(const std::string& databaseFile) { return countSqliteRows(databaseFile, "Sigmd5"); }

bool isPacmanEntryName(std::string_view name) {
  // NAME-VERSION-REL, split from the end as pacman splits it: the name may hold dashes, the other two may not.
  const size_t relDash = name.rfind('-');
  if (relDash == std::string_view::npos || relDash == 0 || relDash + 1 == name.size()) return false;
  const size_t versionDash = name.rfind('-', relDash - 1);
  return versionDash != std::string_view::npos && versionDash > 0 && versionDash + 1 < relDash;
}

std::optional<uint64_t> countPacman(const std::string& localDir) {
  uint64_t n = 0;
  for (const std::string& name : subfolders(localDir)) n += isPacmanEntryName(name) ? 1 : 0;
  return n;
}

std::optional<uint64_t> countApk(const std::string& installedFile) {
  uint64_t n = 0;
  const sys::LinesRead read = sys::forEachLines(installedFile, kPackageFile, [&](std::string_view lines) {
    n += countApkPackages(lines);
    return true;
  });
  if (read.failure.kind == sys::Failure::tooLarge) return std::nullopt;
  return n;
}

bool isFlatpakSubref(std::string_view id) {
  return id.ends_with(".Locale") || id.ends_with(".Debug") || id.ends_with(".Sources");
}

bool isFlatpakRef(std::string_view ref) {
  size_t parts = 0;
  bool ok = ref.starts_with("app/") || ref.starts_with("runtime/");
  sys::forEachSplit(ref, '/', [&](std::string_view part) {
    ++parts;
    ok = ok && !part.empty() && part != "." && part != "..";
  });
  return ok && parts == 4;
}

std::optional<std::string> flatpakExtensionOf(std::string_view metadata) {
  return iniValue(metadata, "ExtensionOf", "ref");
}

uint64_t countFlatpak(const std::string& installation) {
  // Each deployed ref KIND/ID/ARCH/BRANCH has an "active" link to its commit's folder, so an app in two branches
  // counts twice. The links beside the folders (an app's "current -> ARCH/BRANCH", a branch's
  // "active -> COMMIT") are no arch or branch of their own, and a branch folder an uninstall left behind has no
  // "active".
  auto deployed = [&](const std::string& branch) { return sys::entryExists(branch + "/active"); };
  uint64_t n = 0;
  for (const char* kind : {"/app/", "/runtime/"}) {
    const std::string ids = installation + kind;
    for (const std::string& id : subfolders(ids)) {
      const std::string archs = ids + id + "/";
      const bool subref = kind == std::string_view("/runtime/") && isFlatpakSubref(id);
      for (const std::string& arch : realSubfolders(archs)) {
        const std::string branches = archs + arch + "/";
        for (const std::string& branch : realSubfolders(branches)) {
          const std::string folder = branches + branch;
          if (!deployed(folder)) continue;
          // flatpak list leaves out such an extension when the ref it extends is deployed in the same
          // installation (--all shows it).
          std::optional<std::string> metadata =
              subref ? readWholeFile(folder + "/active/metadata", kFlatpakMetadataLimit) : std::nullopt;
          std::optional<std::string> extended = metadata ? flatpakExtensionOf(*metadata) : std::nullopt;
          if (extended && isFlatpakRef(*extended) && deployed(installation + "/" + *extended)) continue;
          ++n;
        }
      }
    }
  }
  return n;
}

std::optional<uint64_t> countSnap(const std::string& snapDir) {
  uint64_t n = 0;
  for (const std::string& name : subfolders(snapDir)) n += name == "bin" ? 0 : 1;
  return n;
}

std::optional<uint64_t> countFlatpakInstallations(const std::string& systemInstallation) {
  uint64_t n = countFlatpak(systemInstallation);
  if (const std::string home = sys::getHome(); !home.empty()) n += countFlatpak(home + "/.local/share/flatpak");
  return n;
}

std::optional<uint64_t> countNix(const std::string& profiles) {
  std::vector<std::string> paths = {profiles + "/default", profiles + "/system"};
  if (const std::string home = sys::getHome(); !home.empty()) paths.push_back(home + "/.nix-profile");
  uint64_t n = 0;
  std::vector<std::pair<dev_t, ino_t>> seen;
  for (const std::string& profile : paths) {
    auto [count, file] = nixProfile(profile);
    if (count == 0 || std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
    seen.push_back(file);
    n += count;
  }
  return n;
}

std::optional<uint64_t> countPortage(const std::string& dbDir) {
  uint64_t n = 0;
  for (const std::string& category : subfolders(dbDir)) {
    // "-MERGING-name" folders are packages being installed.
    for (const std::string& package : subfolders(std::string(dbDir).append("/").append(category)))
      n += package.starts_with("-") ? 0 : 1;
  }
  return n;
}

std::optional<uint64_t> countXbps(const std::string& dbDir) {
  // pkgdb-VERSION.plist: the newest format there is the one in use.
  std::string newest;
  for (const sys::DirEntry& e : sys::listFolder(dbDir, kMaxListed)) {
    if (!e.isDir && e.name.starts_with("pkgdb-") && e.name.ends_with(".plist")) newest = e.name;
  }
  if (newest.empty()) return 0;
  std::optional<std::string> text = wholeFile(dbDir + "/" + newest);
  return text ? countXbpsInstalled(*text) : 0;
}

std::optional<uint64_t> countGuix(const std::string& systemProfile) {
  uint64_t n = 0;
  std::vector<std::string> profiles = {systemProfile};
  if (const std::string home = sys::getHome(); !home.empty()) profiles.push_back(home + "/.guix-profile");
  for (const std::string& profile : profiles) {
    if (std::optional<std::string> text = wholeFile(profile + "/manifest")) n += countGuixManifest(*text);
  }
  return n;
}

std::optional<uint64_t> countBrew(const std::string& prefix) {
  std::vector<std::string> prefixes = {prefix};
  if (const std::string home = sys::getHome(); !home.empty()) prefixes.push_back(home + "/.linuxbrew");
  uint64_t n = 0;
  for (const std::string& p : prefixes) n += subfolders(p + "/Cellar").size() + subfolders(p + "/Caskroom").size();
  return n;
}

std::optional<uint64_t> countDpkg(const std::string& statusFile) {
  return data::dpkg::countInstalled(statusFile, kPackageFile);
}

std::optional<uint64_t> countOpkg(const std::string& statusFile) {
  // OpenWrt keeps it under /usr/lib, other systems under /var/lib. opkg reads a file that dpkg would refuse (no
  // line feed at the end) as it is.
  const std::string& file = sys::entryExists(statusFile) ? statusFile : std::string("/var/lib/opkg/status");
  return data::dpkg::countInstalled(file, kPackageFile, data::dpkg::Refusals::none);
}

std::optional<uint64_t> countPkgtool(const std::string& packagesDir) {
  // Slackware 15 moved the folder; older releases, and links left for them, have /var/log/packages.
  if (sys::entryExists(packagesDir)) return regularFiles(packagesDir);
  return regularFiles("/var/log/packages");
}

std::optional<uint64_t> countEopkg(const std::string& packageDir) { return subfolders(packageDir).size(); }

std::span<const PackageManager> packageManagers() { return kPackageManagers; }

PackageCounts Packages::read(Context& context) { return context.packageCounts(); }

void Packages::json(const Value& counts, sys::JsonWriter& w) {
  w.beginObject();
  for (const PackageCount& c : counts.managers) {
    w.key(c.manager);
    jsonCount(w, c.count);
  }
  w.key("total").unsignedInteger(counts.total);
  w.endObject();
}

}  // namespace facts
