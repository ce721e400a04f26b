// Package counts of the package managers, read from their databases' files without running any of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace facts {

/// The lines of a dpkg status file (whole lines) that are a Status field whose last word is "installed": one
/// per installed package, held ones included.
uint64_t countInstalledStatus(std::string_view lines);
/// The lines of apk's installed database (whole lines) that begin with "P:", one per package.
uint64_t countApkPackages(std::string_view lines);

/// Whether a Status field's value (the text after "Status:") ends in the word "installed".
bool isInstalledStatus(std::string_view value);
/// Whether a flatpak runtime id counts as a package: not a ".Locale" or ".Debug" extension.
bool isCountedRuntime(std::string_view id);

/// Per-manager counts, 0 for a manager that is absent.
struct PackageCounts {
  uint64_t dpkg = 0, rpm = 0, pacman = 0, apk = 0, flatpak = 0, snap = 0;
};

/// "N (manager)" for each non-zero count in a fixed order, joined with ", "; empty when all are 0.
std::string formatPackages(const PackageCounts& counts);

uint64_t countDpkg(const std::string& statusFile);       ///< installed stanzas of a dpkg status file
uint64_t countRpm(const std::string& databaseFile);      ///< rows of Sigmd5 in an rpm SQLite database
uint64_t countPacman(const std::string& localDir);       ///< subfolders of pacman's local database
uint64_t countApk(const std::string& installedFile);     ///< "P:" lines of apk's installed database
uint64_t countFlatpak(const std::string& installation);  ///< current apps and runtimes of one installation
uint64_t countSnap(const std::string& snapDir);          ///< subfolders of /snap but bin

/// The rows of table in the SQLite database file (and its file-wal beside it); 0 when it cannot be read.
uint64_t countSqliteRows(const std::string& databaseFile, std::string_view table);

/// Every count from the system's own locations (flatpak: the system installation and the user's under $HOME).
PackageCounts countPackages();

/// The keywords' values: formatPackages of every count, and each manager's count alone as a number.
std::string packages();
std::string packagesDpkg();
std::string packagesRpm();
std::string packagesPacman();
std::string packagesApk();
std::string packagesFlatpak();
std::string packagesSnap();

}  // namespace facts
