// KDE's settings files as KConfig reads them: a cascade of files (the XDG_CONFIG_DIRS ones under the user's),
// groups, flags after the key ([$i] locks an entry against the files above, [$e] expands variables), and
// escapes in the values. A pure reader over the files' text.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace data::kconfig {

/// The environment's value of a variable; nothing when it is unset.
using Environment = std::function<std::optional<std::string>(std::string_view)>;

/// The entries of one cascade, its files applied lowest first.
class Cascade {
 public:
  /// Applies a file's text over what the files below it set: an entry or group they locked stays, and a file
  /// that locks itself whole ([$i] before its first group) is the last one that counts.
  void apply(std::string_view text, const Environment& environment);
  /// The value of key in group (a nested group joined by '/'); nothing when no file sets it.
  std::optional<std::string> value(std::string_view group, std::string_view key) const;

 private:
  struct Entry {
    std::string value;
    bool locked = false;
  };
  /// Where a file's lines stand: the group they are in and what locks them.
  struct Position {
    std::string group;
    bool groupLocked = false, fileLocked = false, skipGroup = false;
  };
  void startGroup(std::string_view line, Position& at);
  void applyEntry(std::string_view line, const Position& at, const Environment& environment);

  /// By group and key, joined by a byte neither holds.
  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string, std::less<>> lockedGroups_;
  bool closed_ = false;
};

/// A value's escapes decoded as KConfig decodes them: \s, \t, \n, \r, \\ and \xHH; \; and \, stay as they are,
/// as does an unknown escape; a backslash that ends the value is dropped.
std::string unescape(std::string_view value);
/// $NAME and ${NAME} replaced by the variable's value (nothing when unset), $$ by $; nothing for a value that
/// asks for a command's output ($(...)), which is not run.
std::optional<std::string> expand(std::string_view value, const Environment& environment);

}  // namespace data::kconfig
