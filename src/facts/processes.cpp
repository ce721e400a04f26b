/*
 * Counts processes from the names in /proc and parses the load averages, both resting on the same
 * digit check. Load text is validated field by field before any conversion, so one bad field
 * discards all three. The display then shows the digits as they were read, while the JSON gets the
 * converted numbers.
 */
#include "facts/processes.h"

#include <charconv>

#include "facts/context.h"
#include "facts/fields.h"
#include "sys/dir.h"

namespace facts {

namespace {

// The largest pid_max Linux allows; /proc cannot hold more processes than that.
constexpr size_t kMaxListed = size_t{1} << 22;

bool allDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// Digits with at most one dot among them, as the kernel prints a load: "0.52".
bool isDecimal(std::string_view s) {
  // Splitting at the first dot leaves a second one in the right part, where the digit check fails:
  // "1.2.3" gives "1" and "2.3". An empty part fails too, so ".5" and "5." are refused.
  size_t dot = s.find('.');
  if (dot == std::string_view::npos) return allDigits(s);
  return allDigits(s.substr(0, dot)) && allDigits(s.substr(dot + 1));
}

}  // namespace

bool isProcessFolderName(std::string_view name) { return allDigits(name); }

size_t countProcessNames(const std::vector<sys::DirEntry>& entries) {
  size_t count = 0;
  for (const sys::DirEntry& entry : entries)
    if (isProcessFolderName(entry.name)) ++count;
  return count;
}

// The fields are views into text, not copies, so the caller must keep its buffer alive while using
// them.
std::optional<std::array<std::string_view, 3>> parseLoadavg(std::string_view text) {
  std::array<std::string_view, 3> fields;
  if (splitBlankFields(firstLine(text), fields) < 3) return std::nullopt;
  for (std::string_view v : fields)
    if (!isDecimal(v)) return std::nullopt;
  return fields;
}

std::string loadavgValue(std::string_view text) {
  std::optional<std::array<std::string_view, 3>> fields = parseLoadavg(text);
  if (!fields) return {};
  std::string value;
  for (std::string_view v : *fields) {
    if (!value.empty()) value += ' ';
    value += v;
  }
  return value;
}

const std::vector<sys::DirEntry>& procEntries(Context& context) { return context.folder("/proc", kMaxListed); }

std::optional<uint64_t> countProcesses(Context& context) {
  const std::vector<sys::DirEntry>& entries = procEntries(context);
  // An empty listing gives no value, not a count of 0.
  if (entries.empty()) return std::nullopt;
  return countProcessNames(entries);
}

std::optional<Loads> parseLoads(std::string_view text) {
  std::optional<std::array<std::string_view, 3>> fields = parseLoadavg(text);
  if (!fields) return std::nullopt;
  Loads loads;
  for (size_t i = 0; i < 3; ++i) {
    const std::string_view f = (*fields)[i];
    loads.text[i] = f;
    // parseLoadavg has already limited the field to digits and one optional dot, which from_chars
    // reads whatever the locale: "0.52" gives 0.52.
    std::from_chars(f.data(), f.data() + f.size(), loads.value[i]);
  }
  return loads;
}

std::optional<Loads> Loadavg::read(Context& context) {
  std::optional<std::string> text = context.files().read("/proc/loadavg", 256);
  return text ? parseLoads(*text) : std::nullopt;
}

std::string Loadavg::display(const Value& loads) {
  if (!loads) return {};
  return loads->text[0] + " " + loads->text[1] + " " + loads->text[2];
}

void Loadavg::json(const Value& loads, sys::JsonWriter& w) {
  if (!loads) {
    w.null();
    return;
  }
  w.beginArray();
  for (double l : loads->value) w.number(l);
  w.endArray();
}

}  // namespace facts
