// dpkg's database as dpkg itself reads it: the status file with the journal of updates/ applied over it (the
// count itself is countDpkg of facts/packages.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace facts {

/// One stanza's identity and state.
struct DpkgRecord {
  std::string key;  ///< the package name, with ":ARCH" for a "Multi-Arch: same" package (one per architecture)
  bool installed = false;
};

/// Takes the lines of a dpkg database file one at a time and hands each stanza with a Package field to onRecord;
/// field names in any case, as dpkg reads them.
class DpkgStanzas {
 public:
  explicit DpkgStanzas(std::function<void(DpkgRecord)> onRecord) : onRecord_(std::move(onRecord)) {}
  /// One line, without its line feed.
  void line(std::string_view text);
  /// The end of the file: the last stanza, when no blank line closed it.
  void end();

 private:
  std::function<void(DpkgRecord)> onRecord_;
  std::string package_, arch_, status_;
  bool multiArchSame_ = false, inStatus_ = false;
};

/// The records of the journal files of an updates/ folder (names of digits only, applied in name order, a later
/// record replacing an earlier one of the same key); nothing when the journal is beyond the bounds read.
std::optional<std::map<std::string, bool>> readDpkgJournal(const std::string& updatesDir);

}  // namespace facts
