/*
 * Builds the effective settings of a cascade by applying each file's text, line by line, over what
 * the earlier calls left. Cascade::apply starts a fresh Position for each text; group headers go
 * to startGroup, which updates it, and other lines to applyEntry, which reads it. Entries, locked
 * groups and the closed flag outlive the call, so files must be applied lowest first for locks to
 * work. Values are unescaped, and expanded if flagged, before they are stored, so value() is a
 * plain lookup.
 */
#include "data/kconfig.h"

#include "sys/text.h"

namespace data::kconfig {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The separator keeps pairs apart that plain joining would merge, such as "ab" with "c" and "a"
// with "bc".
std::string entryName(std::string_view group, std::string_view key) {
  std::string name(group);
  name += '\x1d';
  name.append(key);
  return name;
}

// Bytes from 0x80 up count, so a UTF-8 name is taken whole; the cast matters where char is signed.
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    if (++i == value.size()) break;
    if (const std::optional<char> decoded = sys::settingsEscape(value[i])) {
      out += *decoded;
    } else if (value[i] == 'x' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
      // For \x41 this gives 4 * 16 + 1 = 65, the letter A.
      out += static_cast<char>(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
      i += 2;
    } else {
      // \; and \, (list separators), and any escape KConfig does not know, stay as written.
      out += '\\';
      out += value[i];
    }
  }
  return out;
}

std::optional<std::string> expand(std::string_view value, const Environment& environment) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A $ that ends the value stays as written.
    if (value[i] != '$' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[i + 1];
    if (next == '$') {
      out += '$';
      ++i;
    } else if (next == '(') {
      return std::nullopt;
    } else {
      std::string_view name;
      size_t end = i + 1;
      if (next == '{') {
        const size_t close = value.find('}', i + 2);
        // Without a closing brace the rest of the value is the name.
        end = close == std::string_view::npos ? value.size() : close + 1;
        name = value.substr(i + 2, (close == std::string_view::npos ? value.size() : close) - (i + 2));
      } else {
        while (end < value.size() && isNameChar(value[end])) ++end;
        name = value.substr(i + 1, end - (i + 1));
      }
      if (!name.empty()) out += environment(name).value_or("");
      // The loop's ++i then lands on end: in "$HOME/x" end is 5, i becomes 4, and copying resumes
      // at the slash. With an empty name only the $ is dropped.
      i = end - 1;
    }
  }
  return out;
}

namespace {

// Flags and a locale come in brackets after the key: Theme[$i], Name[de], Name[de][$e].
struct Key {
  std::string_view name;
  bool locked = false, expand = false, deleted = false, localised = false;
};
// Peels brackets off the right end until none is left: Name[de][$e] yields expand, then localised,
// then the name Name. Several flags may share one bracket; unknown ones are ignored.
std::optional<Key> parseKey(std::string_view key) {
  Key k;
  while (!key.empty() && key.back() == ']') {
    const size_t open = key.rfind('[');
    if (open == std::string_view::npos) return std::nullopt;
    const std::string_view inside = key.substr(open + 1, key.size() - open - 2);
    if (!inside.empty() && inside.front() == '$') {
      for (char flag : inside.substr(1)) {
        k.locked = k.locked || flag == 'i';
        k.expand = k.expand || flag == 'e';
        k.deleted = k.deleted || flag == 'd';
      }
    } else {
      k.localised = true;
    }
    key = sys::trimSpace(key.substr(0, open));
  }
  k.name = key;
  return k;
}

}  // namespace

void Cascade::startGroup(std::string_view line, Position& at) {
  // [Group], [Group][Sub], and [$i] after a group (or alone, before any) to lock it.
  std::string name;
  bool locked = false;
  for (size_t from = 0; from < line.size() && line[from] == '[';) {
    const size_t close = line.find(']', from);
    // An unclosed header changes nothing, so the lines after it still belong to the previous
    // group.
    if (close == std::string_view::npos) return;
    const std::string_view part = line.substr(from + 1, close - from - 1);
    if (part == "$i" && close + 1 == line.size()) {
      locked = true;
    } else {
      if (!name.empty()) name += '/';
      name += unescape(part);
    }
    from = close + 1;
  }
  if (name.empty()) {
    if (locked && at.group.empty()) at.fileLocked = true;
    return;
  }
  at.group = std::move(name);
  at.groupLocked = locked;
  // Looked up before the insert below, so the header that locks a group still has its own entries
  // applied; a later header of that group, even in the same file, is skipped.
  at.skipGroup = lockedGroups_.contains(at.group);
  if (at.groupLocked && !at.skipGroup) lockedGroups_.insert(at.group);
}

void Cascade::applyEntry(std::string_view line, const Position& at, const Environment& environment) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  std::optional<Key> key = parseKey(sys::trimSpace(line.substr(0, eq)));
  // A translation must not overwrite the plain entry of the same name.
  if (!key || key->name.empty() || key->localised) return;
  const std::string name = entryName(at.group, key->name);
  auto found = entries_.find(name);
  if (found != entries_.end() && found->second.locked) return;
  if (key->deleted) {
    if (found != entries_.end()) entries_.erase(found);
    return;
  }
  std::string value = unescape(sys::trimSpace(line.substr(eq + 1)));
  if (key->expand) {
    std::optional<std::string> expanded = expand(value, environment);
    // A refused command leaves the value from a lower file in place.
    if (!expanded) return;
    value = std::move(*expanded);
  }
  entries_[name] = Entry{std::move(value), key->locked || at.groupLocked || at.fileLocked};
}

void Cascade::apply(std::string_view text, const Environment& environment) {
  if (closed_) return;
  Position at;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    line = sys::trimSpace(line);
    if (line.empty() || line.front() == '#') return;
    if (line.front() == '[') {
      startGroup(line, at);
    } else if (!at.skipGroup) {
      applyEntry(line, at, environment);
    }
  });
  // Set only after the last line, so the locking file's own entries still count.
  if (at.fileLocked) closed_ = true;
}

std::optional<std::string> Cascade::value(std::string_view group, std::string_view key) const {
  auto found = entries_.find(entryName(group, key));
  if (found == entries_.end()) return std::nullopt;
  return found->second.value;
}

}  // namespace data::kconfig
