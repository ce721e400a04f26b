// Package counts of the package managers, read from their databases' files without running any of them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

/// The lines of a dpkg status file (whole lines) that are a Status field whose last word is "installed": one
/// per installed package, held ones included.
uint64_t countInstalledStatus(std::string_view lines);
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

/// Whether a Status field's value (the text after "Status:") ends in the word "installed".
bool isInstalledStatus(std::string_view value);
/// Whether a folder name of pacman's local database is a package entry: NAME-VERSION-REL, none of them empty.
bool isPacmanEntryName(std::string_view name);
/// Whether a flatpak runtime id counts as a package: not a ".Locale" or ".Debug" extension.
bool isCountedRuntime(std::string_view id);

/// One package manager: how the packages keyword names it, the keyword of its own count, where its database
/// lives and how that is counted (0 when it is absent or unreadable).
struct PackageManager {
  std::string_view name;
  std::string_view keyword;
  const char* database;
  uint64_t (*count)(const std::string& database);
};

/// Every package manager, in the order the packages keyword lists them. A manager is one row here and one
/// counting function.
std::span<const PackageManager> packageManagers();

/// One manager's count.
struct PackageCount {
  std::string_view manager;
  uint64_t count = 0;
};

/// A count for each manager of packageManagers(), in its order, and their sum.
struct PackageCounts {
  std::vector<PackageCount> managers;
  uint64_t total = 0;
};

/// "N (manager)" for each non-zero count in the order given, joined with ", "; empty when all are 0.
std::string formatPackages(std::span<const PackageCount> counts);

uint64_t countDpkg(const std::string& statusFile);       ///< installed stanzas of a dpkg status file
uint64_t countRpm(const std::string& databaseFile);      ///< rows of Sigmd5 in an rpm SQLite database
uint64_t countPacman(const std::string& localDir);       ///< package entries of pacman's local database
uint64_t countApk(const std::string& installedFile);     ///< "P:" lines of apk's installed database
uint64_t countFlatpak(const std::string& installation);  ///< installed refs of apps and runtimes of one installation
uint64_t countSnap(const std::string& snapDir);          ///< subfolders of /snap but bin

uint64_t countNix(const std::string& profiles);         ///< the default, system and user profiles' manifests
uint64_t countPortage(const std::string& dbDir);        ///< CATEGORY/PACKAGE folders of Portage's database
uint64_t countXbps(const std::string& dbDir);           ///< installed packages of the newest pkgdb-*.plist
uint64_t countGuix(const std::string& systemProfile);   ///< the system's and the user's profile manifests
uint64_t countBrew(const std::string& prefix);          ///< Cellar and Caskroom folders, here and under $HOME
uint64_t countOpkg(const std::string& statusFile);      ///< as dpkg's; else /var/lib/opkg/status
uint64_t countPkgtool(const std::string& packagesDir);  ///< Slackware's package files; else /var/log/packages
uint64_t countEopkg(const std::string& packageDir);     ///< subfolders of eopkg's package folder

/// The rows of table in the SQLite database file (and its file-wal beside it); 0 when it cannot be read.
uint64_t countSqliteRows(const std::string& databaseFile, std::string_view table);

/// The packages of both flatpak installations: the system's at systemInstallation and the user's under $HOME.
uint64_t countFlatpakInstallations(const std::string& systemInstallation);

/// Every manager's count from its own location.
PackageCounts countPackages();

/// The packages keyword: formatPackages of every count.
std::string packages();

}  // namespace facts
