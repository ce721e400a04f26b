/*
 * Turns the one-line files of the kernel's DMI folder into display text. The BIOS and board
 * keywords each fill just the DmiFields members they need and pass them to a formatter that reads
 * nothing itself. The formatters build their line by appending one value after another, and a
 * value that is absent or filler adds nothing, not even a blank. The chassis keyword skips the
 * struct and looks its number up in a table.
 */
#include "facts/dmi.h"

#include "facts/context.h"
#include "facts/kernel.h"

namespace facts {

namespace {

constexpr char kFolder[] = "/sys/class/dmi/id/";

std::optional<std::string> field(Context& context, const char* name) {
  return context.firstLine(std::string(kFolder) + name);
}

/// Appends the words of value, with runs of blanks as one and no blank before a closing bracket, unless it
/// is filler.
void appendWords(std::string& out, const std::optional<std::string>& value) {
  if (!value || isPlaceholderModel(*value)) return;
  std::string words;
  for (char c : *value) {
    if (c == ' ' || c == '\t') {
      if (!words.empty() && words.back() != ' ') words.push_back(' ');
    } else {
      // Takes back the blank just written, so "(1.62 )" comes out as "(1.62)".
      if (c == ')' && !words.empty() && words.back() == ' ') words.pop_back();
      words.push_back(c);
    }
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  if (words.empty()) return;
  // The separator waits until there is something to add, so a skipped value leaves neither a
  // leading nor a doubled blank.
  if (!out.empty()) out.push_back(' ');
  out += words;
}

}  // namespace

std::string isoDate(std::string_view date) {
  auto digits = [&](size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i) {
      if (date[i] < '0' || date[i] > '9') return false;
    }
    return true;
  };
  // The length test has to come first: the indexing after it, and digits itself, check no bounds.
  if (date.size() != 10 || date[2] != '/' || date[5] != '/' || !digits(0, 2) || !digits(3, 2) || !digits(6, 4)) {
    return std::string(date);
  }
  auto number = [&](size_t at, size_t n) {
    int value = 0;
    for (size_t i = at; i < at + n; ++i) value = value * 10 + (date[i] - '0');
    return value;
  };
  const int month = number(0, 2), day = number(3, 2), year = number(6, 4);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February has 29 here and the leap test settles the rest: "02/29/2023" stays as it is,
  // "02/29/2024" becomes "2024-02-29".
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // No such day: the firmware's text as it is, rather than a date that looks real.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) {
    return std::string(date);
  }
  return std::string(date.substr(6, 4)) + "-" + std::string(date.substr(0, 2)) + "-" + std::string(date.substr(3, 2));
}

std::string_view chassisName(std::string_view type) {
  // SMBIOS chassis types 1 to 36, spelled as dmidecode spells them.
  static constexpr std::string_view kNames[] = {
      "Other",
      "Unknown",
      "Desktop",
      "Low Profile Desktop",
      "Pizza Box",
      "Mini Tower",
      "Tower",
      "Portable",
      "Laptop",
      "Notebook",
      "Hand Held",
      "Docking Station",
      "All In One",
      "Sub Notebook",
      "Space-saving",
      "Lunch Box",
      "Main Server Chassis",
      "Expansion Chassis",
      "Sub Chassis",
      "Bus Expansion Chassis",
      "Peripheral Chassis",
      "RAID Chassis",
      "Rack Mount Chassis",
      "Sealed-case PC",
      "Multi-system",
      "CompactPCI",
      "AdvancedTCA",
      "Blade",
      "Blade Enclosing",
      "Tablet",
      "Convertible",
      "Detachable",
      "IoT Gateway",
      "Embedded PC",
      "Mini PC",
      "Stick PC",
  };
  // Three digits at most keep n below 1000, so the sum cannot overflow. Leading zeros pass: "010"
  // is 10, "Notebook".
  if (type.empty() || type.size() > 3 || type.find_first_not_of("0123456789") != std::string_view::npos) return {};
  size_t n = 0;
  for (char c : type) n = n * 10 + static_cast<size_t>(c - '0');
  if (n == 0 || n > std::size(kNames)) return {};
  return kNames[n - 1];
}

std::string formatBios(const DmiFields& f) {
  std::string out;
  appendWords(out, f.biosVendor);
  appendWords(out, f.biosVersion);
  // A plain substring test: release "1.62" is dropped beside version "1.62.0" but added as
  // "(1.62)" beside "N32ET86W".
  if (f.biosRelease && !f.biosRelease->empty() &&
      (!f.biosVersion || f.biosVersion->find(*f.biosRelease) == std::string::npos)) {
    appendWords(out, "(" + *f.biosRelease + ")");
  }
  if (f.biosDate) appendWords(out, isoDate(*f.biosDate));
  return out;
}

std::string formatBoard(const DmiFields& f) {
  std::string out;
  appendWords(out, f.boardVendor);
  appendWords(out, f.boardName);
  appendWords(out, f.boardVersion);
  return out;
}

std::string bios(Context& context) {
  DmiFields f;
  f.biosVendor = field(context, "bios_vendor");
  f.biosVersion = field(context, "bios_version");
  f.biosRelease = field(context, "bios_release");
  f.biosDate = field(context, "bios_date");
  return formatBios(f);
}

std::string board(Context& context) {
  DmiFields f;
  f.boardVendor = field(context, "board_vendor");
  f.boardName = field(context, "board_name");
  f.boardVersion = field(context, "board_version");
  return formatBoard(f);
}

// A file that cannot be read becomes an empty type, for which chassisName gives an empty text.
std::string chassis(Context& context) { return std::string(chassisName(field(context, "chassis_type").value_or(""))); }

}  // namespace facts
