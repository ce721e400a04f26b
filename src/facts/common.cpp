/*
 * Shared helpers that cut small system files into lines and fields, format amounts, and write both
 * as JSON. The percentage functions rest on one exact 128-bit calculation, so text and JSON round
 * alike. Absent values travel as empty optionals or empty strings, and the JSON writers for single
 * values turn these into null.
 */
#include "facts/common.h"

#include <cstdio>

#include "facts/fact.h"
#include "sys/config.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

std::string_view firstLine(std::string_view text) { return sys::trimBlanks(text.substr(0, text.find('\n'))); }

// The fields are views into text, which must outlive them. Once the span is full the rest of text
// is ignored, and entries past the returned count keep their old contents.
size_t splitBlankFields(std::string_view text, std::span<std::string_view> fields) {
  size_t count = 0;
  size_t pos = 0;
  while (count < fields.size()) {
    size_t b = text.find_first_not_of(" \t", pos);
    if (b == std::string_view::npos) break;
    size_t e = text.find_first_of(" \t", b);
    fields[count++] = text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    if (e == std::string_view::npos) break;
    pos = e;
  }
  return count;
}

std::string size(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  // Moves up while at least one whole next unit fits: 1048576 >> 20 is 1, so MiB is taken, and >>
  // 30 is 0, so it stops at "1.00 MiB". The largest shift is 60, within the 64 bits.
  size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && bytes >> (10 * (unit + 2)) != 0) ++unit;
  double value = static_cast<double>(bytes) / static_cast<double>(uint64_t{1} << (10 * (unit + 1)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f %s", value, kUnits[unit]);
  return buf;
}

namespace {

// 200 * used can pass 64 bits, hence the wider type.
__extension__ using Wide = unsigned __int128;

// Nearest integer to 100 * used / total, halves up, exactly: floor((200 * used + total) / (2 * total)).
Wide roundedPercent(uint64_t used, uint64_t total) {
  // Used 1 of 8 is 12.5%: (200 + 8) / 16 gives 13. A total of 0 gives 0 instead of a division by
  // zero.
  return total == 0 ? 0 : (Wide(200) * used + total) / (Wide(2) * total);
}

}  // namespace

bool fitsPercent(uint64_t used, uint64_t total) { return roundedPercent(used, total) <= UINT64_MAX; }

// Caps at UINT64_MAX where percent prints every digit; fitsPercent tells beforehand whether the
// two agree.
uint64_t wholePercent(uint64_t used, uint64_t total) {
  Wide rounded = roundedPercent(used, total);
  return rounded > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(rounded);
}

std::string percent(uint64_t used, uint64_t total) {
  Wide rounded = roundedPercent(used, total);
  // used far above total gives more than 64 bits of percent: print all of it, digit by digit.
  std::string text = "%";
  // Digits come lowest first, so each goes in front of the last; the body runs once even for 0,
  // giving "0%".
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(rounded % 10)));
    rounded /= 10;
  } while (rounded != 0);
  return text;
}

std::string usage(uint64_t used, uint64_t total) {
  return size(used) + " / " + size(total) + " (" + percent(used, total) + ")";
}

std::vector<std::string> classDevices(std::string_view folder, const std::vector<sys::DirEntry>& listing,
                                      const std::function<bool(std::string_view name)>& accept) {
  std::vector<std::string> devices;
  for (const sys::DirEntry& entry : listing) {
    if (accept && !accept(entry.name)) continue;
    if (devices.size() == kMaxClassDevices) break;
    devices.push_back(std::string(folder) + "/" + entry.name + "/");
  }
  return devices;
}

// An empty file gives an empty string, an unreadable one nothing.
std::optional<std::string> readFirstLine(const std::string& path) {
  std::optional<std::string> text = sys::readKernelFile(path);
  if (!text) return std::nullopt;
  return std::string(firstLine(*text));
}

}  // namespace facts

namespace facts {

void jsonText(sys::JsonWriter& w, std::string_view value) {
  if (value.empty()) {
    w.null();
  } else {
    w.string(value);
  }
}

void jsonCount(sys::JsonWriter& w, const std::optional<uint64_t>& count) {
  if (count) {
    w.unsignedInteger(*count);
  } else {
    w.null();
  }
}

// Unlike jsonText, an empty string stays a string here.
void jsonTexts(sys::JsonWriter& w, const std::vector<std::string>& texts) {
  w.beginArray();
  for (const std::string& t : texts) w.string(t);
  w.endArray();
}

}  // namespace facts

namespace facts {

void jsonUsageMembers(sys::JsonWriter& w, const Usage& u) {
  w.key("used").unsignedInteger(u.used);
  w.key("total").unsignedInteger(u.total);
  w.key("percent").unsignedInteger(wholePercent(u.used, u.total));
}

void jsonUsage(sys::JsonWriter& w, const std::optional<Usage>& u) {
  if (!u) {
    w.null();
    return;
  }
  w.beginObject();
  jsonUsageMembers(w, *u);
  w.endObject();
}

std::optional<std::string> readWholeFile(const std::string& path, size_t limit) {
  // One byte more than limit is asked for, so a file of exactly limit bytes is told from a longer
  // one, which is refused whole, not cut.
  sys::ReadResult r = sys::readKernelFileOf(path, sys::FileKind::regular, limit + 1);
  if (!r.ok() || r.data.size() > limit) return std::nullopt;
  return std::move(r.data);
}

// The fallback replaces only an empty value: ":" gives an empty list.
std::vector<std::string> pathList(std::string_view value, std::string_view fallback) {
  std::vector<std::string> dirs;
  sys::forEachSplit(value.empty() ? fallback : value, ':', [&](std::string_view d) {
    if (!d.empty()) dirs.emplace_back(d);
  });
  return dirs;
}

// Empty when neither the variable nor a home folder is known, so callers must check before
// appending a name.
std::string configHome() {
  std::string config(sys::envOrEmpty("XDG_CONFIG_HOME"));
  if (config.empty()) {
    const std::string home = sys::getHome();
    if (!home.empty()) config = home + "/.config";
  }
  return config;
}

}  // namespace facts
