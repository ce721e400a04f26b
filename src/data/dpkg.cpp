#include "data/dpkg.h"

#include <optional>

#include "sys/text.h"

namespace data::dpkg {

namespace {

constexpr std::string_view kStatus = "Status:";

// Whether text begins with prefix, ASCII letters compared in any case, as dpkg compares field names.
bool startsWithCaseless(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (sys::lowerAscii(text[i]) != sys::lowerAscii(prefix[i])) return false;
  }
  return true;
}

// Whether a Status field's value (the text after "Status:", continuation lines included) ends in the word
// "installed".
bool isInstalledStatus(std::string_view value) {
  // Continuation lines are part of the value: a line feed separates words like a blank.
  size_t end = value.find_last_not_of(" \t\n");
  if (end == std::string_view::npos) return false;
  value = value.substr(0, end + 1);
  size_t start = value.find_last_of(" \t\n");
  return value.substr(start == std::string_view::npos ? 0 : start + 1) == "installed";
}

}  // namespace

void Stanzas::line(std::string_view text) {
  if (text.empty()) {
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
  } else if (startsWithCaseless(text, kStatus)) {
    refused_ = refused_ || hasStatus_;
    status_ = text.substr(kStatus.size());
    inStatus_ = hasStatus_ = true;
  }
}

void Stanzas::end(bool lineFeedAtEnd) {
  refused_ = refused_ || !lineFeedAtEnd;
  if (!package_.empty()) {
    // dpkg keeps one instance of a package per architecture only for "Multi-Arch: same"; any other instance
    // replaces the one there is, whatever its architecture (a cross-grade).
    std::string key = multiArchSame_ ? package_ + ":" + arch_ : package_;
    onRecord_({std::move(key), isInstalledStatus(status_)});
  }
  package_.clear();
  arch_.clear();
  status_.clear();
  multiArchSame_ = inStatus_ = hasStatus_ = false;
}

void StatusLines::add(std::string_view lines) {
  // Each piece begins a line; after it, only the lines that begin with S or s (a Status field in any case) and
  // the empty lines that end stanzas are looked at, and only a Status line is read to its end.
  size_t at = 0;
  while (at < lines.size()) {
    if (lines[at] == '\n') {
      statusInStanza_ = false;
    } else if (startsWithCaseless(lines.substr(at), kStatus)) {
      count_.refused = count_.refused || statusInStanza_;
      statusInStanza_ = true;
      const size_t end = std::min(lines.find('\n', at), lines.size());
      // dpkg's Status holds three words; fewer on the field's own line means the rest is on continuation lines.
      const std::string_view value = lines.substr(at + kStatus.size(), end - at - kStatus.size());
      size_t words = 0;
      sys::forEachSplit(value, ' ', [&](std::string_view w) {
        sys::forEachSplit(w, '\t', [&](std::string_view part) { words += part.empty() ? 0 : 1; });
      });
      count_.continued = count_.continued || words < 3;
      count_.installed += isInstalledStatus(value) ? 1 : 0;
      at = end;
    }
    const size_t next = sys::findLineFeedBefore(lines, at, 'S', 's', '\n');
    if (next == std::string_view::npos) return;
    at = next + 1;
  }
}

StatusCount StatusLines::end(bool lineFeedAtEnd) {
  count_.refused = count_.refused || !lineFeedAtEnd;
  return count_;
}

StatusCount countStatusLines(std::string_view text) {
  StatusLines lines;
  lines.add(text);
  return lines.end(text.empty() || text.back() == '\n');
}

}  // namespace data::dpkg
