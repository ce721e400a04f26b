// Package counts of the package managers, read from their databases' files without running any of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"
#include "sys/files.h"

namespace facts {

/// The lines of apk's installed database (whole lines) that begin with "P:", one per package.
uint64_t countApkPackages(std::string_view lines);

/// The packages of a nix-env profile's manifest.nix: its derivations.
uint64_t countNixManifestNix(std::string_view text);
/// The packages of a "nix profile" manifest.json: its elements, each with its "storePaths".
uint64_t countNixManifestJson(std::string_view text);
/// The packages of an XBPS package database (a property list): those whose "state" is "installed".
uint64_t countXbpsInstalled(std::string_view plist);
/// The packages of a Guix profile manifest (an S-expression): the entries of its packages list, without the
/// propagated inputs inside them; 0 when the text is not such a manifest.
uint64_t countGuixManifest(std::string_view text);

/// Whether a flatpak ref's id names a subref (.Locale, .Debug, .Sources), which flatpak list hides when what it
/// extends is installed beside it.
bool isFlatpakSubref(std::string_view id);
/// Whether ref is a full flatpak ref, KIND/ID/ARCH/BRANCH with KIND app or runtime and no part empty, "." or "..".
bool isFlatpakRef(std::string_view ref);
/// The full ref a flatpak extension's metadata (a key file) names in [ExtensionOf]; nothing when there is none.
std::optional<std::string> flatpakExtensionOf(std::string_view metadata);
/// Whether a folder name of pacman's local database is a package entry: NAME-VERSION-REL, none of them empty.
bool isPacmanEntryName(std::string_view name);

/// One package manager: how the packages keyword names it, the keyword of its own count, where its database
/// lives and how that is counted (0 when it is absent or unreadable; nothing when the count cannot be known,
/// such as a database file past kPackageFileLimit).
struct PackageManager {
  std::string_view name;
  std::string_view keyword;
  const char* database;
  std::optional<uint64_t> (*count)(const std::string& database);
};

/// One manager's count.
struct PackageCount {
  std::string_view manager;
  std::optional<uint64_t> count;  ///< nothing when it cannot be known
};

/// A count for each manager of packageManagers(), in its order, and the sum of those known.
struct PackageCounts {
  std::vector<PackageCount> managers;
  uint64_t total = 0;
};

/// "N (manager)" for each non-zero count in the order given, joined with ", "; empty when all are 0 or unknown.
std::string formatPackages(std::span<const PackageCount> counts);

/// The most a package database file (dpkg's status, apk's installed) may hold: the largest real status files are
/// tens of MB (one listing every package of Debian's archive would be about 70 MB), so a larger one is no
/// database but a hostile or broken file, and its count is unknown rather than hours of reading.
inline constexpr uint64_t kPackageFileLimit = uint64_t{256} << 20;
/// How such a file is read: 256 KiB at a time, a regular file only (a device in its place is never read without
/// end), and nothing of one larger than the bound.
inline constexpr sys::LineReading kPackageFile{
    .chunk = size_t{256} * 1024, .limit = kPackageFileLimit, .kind = sys::FileKind::regular, .wholeOrNothing = true};

/// installed packages of a dpkg database (its status file, with the journal in updates/ beside it applied);
/// nothing when a file is larger than kPackageFileLimit or dpkg refuses one (data::dpkg::countInstalled)
std::optional<uint64_t> countDpkg(const std::string& statusFile);
std::optional<uint64_t> countRpm(const std::string& databaseFile);  ///< rows of Sigmd5 in an rpm SQLite database
std::optional<uint64_t> countPacman(const std::string& localDir);   ///< package entries of pacman's local database
/// "P:" lines of apk's installed database; nothing when it is larger than kPackageFileLimit
std::optional<uint64_t> countApk(const std::string& installedFile);
/// installed refs of apps and runtimes of one installation, as flatpak list lists them
uint64_t countFlatpak(const std::string& installation);
std::optional<uint64_t> countSnap(const std::string& snapDir);  ///< subfolders of /snap but bin

std::optional<uint64_t> countNix(const std::string& profiles);   ///< the default, system and user profiles' manifests
std::optional<uint64_t> countPortage(const std::string& dbDir);  ///< CATEGORY/PACKAGE folders of Portage's database
std::optional<uint64_t> countXbps(const std::string& dbDir);     ///< installed packages of the newest pkgdb-*.plist
std::optional<uint64_t> countGuix(const std::string& systemProfile);  ///< the system's and the user's profile manifests
std::optional<uint64_t> countBrew(const std::string& prefix);  ///< Cellar and Caskroom folders, here and under $HOME
std::optional<uint64_t> countOpkg(const std::string& statusFile);  ///< as dpkg's; else /var/lib/opkg/status
/// Slackware's package files; else /var/log/packages
std::optional<uint64_t> countPkgtool(const std::string& packagesDir);
std::optional<uint64_t> countEopkg(const std::string& packageDir);  ///< subfolders of eopkg's package folder

/// The rows of table in the SQLite database file (and its file-wal beside it), read as one state of it: 0 when
/// it is absent or cannot be read, nothing when no consistent read could be had (sqlite::countFileRows).
std::optional<uint64_t> countSqliteRows(const std::string& databaseFile, std::string_view table);

/// The packages of both flatpak installations: the system's at systemInstallation and the user's under $HOME.
std::optional<uint64_t> countFlatpakInstallations(const std::string& systemInstallation);

/// Every package manager, in the order the packages keyword lists them. A manager is one row here and one
/// counting function.
inline constexpr PackageManager kPackageManagers[] = {
    {"dpkg", "packagesDpkg", "/var/lib/dpkg/status", countDpkg},
    {"rpm", "packagesRpm", "/var/lib/rpm/rpmdb.sqlite", countRpm},
    {"pacman", "packagesPacman", "/var/lib/pacman/local", countPacman},
    {"apk", "packagesApk", "/lib/apk/db/installed", countApk},
    {"flatpak", "packagesFlatpak", "/var/lib/flatpak", countFlatpakInstallations},
    {"snap", "packagesSnap", "/snap", countSnap},
    {"nix", "packagesNix", "/nix/var/nix/profiles", countNix},
    {"portage", "packagesPortage", "/var/db/pkg", countPortage},
    {"xbps", "packagesXbps", "/var/db/xbps", countXbps},
    {"guix", "packagesGuix", "/run/current-system/profile", countGuix},
    {"brew", "packagesBrew", "/home/linuxbrew/.linuxbrew", countBrew},
    {"opkg", "packagesOpkg", "/usr/lib/opkg/status", countOpkg},
    {"pkgtool", "packagesPkgtool", "/var/lib/pkgtools/packages", countPkgtool},
    {"eopkg", "packagesEopkg", "/var/lib/eopkg/package", countEopkg},
};
std::span<const PackageManager> packageManagers();

/// The packages keyword: formatPackages of every count; in the JSON each manager's count by name, and the total.
struct Packages {
  using Value = PackageCounts;
  static Value read(Context& context);
  static std::string display(const Value& counts) { return formatPackages(counts.managers); }
  static void json(const Value& counts, sys::JsonWriter& w);
};

/// One manager's keyword (packagesDpkg, ...): its count, empty text and null when it cannot be known.
struct ManagerCount {
  using Value = std::optional<uint64_t>;
  static std::string display(const Value& n) { return n ? std::to_string(*n) : std::string(); }
  static void json(const Value& n, sys::JsonWriter& w) { jsonCount(w, n); }
};

}  // namespace facts
