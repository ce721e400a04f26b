// dpkg's database files as dpkg reads them: stanzas of fields separated by empty lines, field names in any case,
// the state in the Status field's last word, and the faults for which dpkg refuses a file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace data::dpkg {

/// One stanza's identity and state.
struct Record {
  std::string key;  ///< the package name, with ":ARCH" for a "Multi-Arch: same" package (one per architecture)
  bool installed = false;
};

/// Takes the lines of a database file one at a time and hands each stanza with a Package field to onRecord.
/// Only an empty line ends a stanza: a line of blanks is a continuation line, as dpkg reads it.
class Stanzas {
 public:
  explicit Stanzas(std::function<void(Record)> onRecord) : onRecord_(std::move(onRecord)) {}
  /// One line, without its line feed.
  void line(std::string_view text);
  /// The end of the file, whose last line had its line feed or not: the last stanza, when no empty line closed it.
  void end(bool lineFeedAtEnd = true);
  /// Whether dpkg refuses the file: a stanza with two Status fields, or a last line without its line feed.
  bool refused() const { return refused_; }

 private:
  std::function<void(Record)> onRecord_;
  std::string package_, arch_, status_;
  bool multiArchSame_ = false, inStatus_ = false, hasStatus_ = false, refused_ = false;
};

/// What the Status lines of a status file say.
struct StatusCount {
  uint64_t installed = 0;  ///< Status fields whose last word is "installed"
  bool continued = false;  ///< a Status value goes on over continuation lines, which only Stanzas joins
  bool refused = false;    ///< dpkg refuses the file: two Status fields in a stanza, or no line feed at the end
  bool operator==(const StatusCount&) const = default;
};

/// Counts a status file from its Status lines alone, found without reading each line: a database at rest needs
/// nothing else. Takes the file in pieces of whole lines.
class StatusLines {
 public:
  void add(std::string_view lines);
  /// Whether the count can no longer come from the Status lines alone.
  bool continued() const { return count_.continued; }
  /// The count, once the file has ended (with its line feed or not).
  StatusCount end(bool lineFeedAtEnd);

 private:
  StatusCount count_;
  bool statusInStanza_ = false;
};

/// StatusLines over a whole text.
StatusCount countStatusLines(std::string_view text);

}  // namespace data::dpkg
