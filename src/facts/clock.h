// The local date and time, and the terminal's size.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// "2026-12-21 13:47:25" from broken-down time.
std::string formatDateTime(const std::tm& local);
/// A terminal's size in character cells.
struct TerminalSize {
  unsigned columns = 0, rows = 0;
};
/// The size of a window of columns by rows; nothing when either is 0 (a terminal that was never given a size).
std::optional<TerminalSize> terminalSizeOf(unsigned columns, unsigned rows);
/// "120x40"; empty when there is no size.
std::string formatTerminalSize(const std::optional<TerminalSize>& size);

/// seconds since 1970 as a UTC date and time, without the C library (which would load the local zone first).
std::tm civilTime(int64_t seconds);
/// The zone file the C library reads for a TZ value (nothing: TZ unset) and TZDIR: /etc/localtime when TZ is
/// unset; a leading ':' dropped; a relative name under TZDIR, or /usr/share/zoneinfo when TZDIR is unset or
/// empty. Empty for UTC, which "" and ":" name.
std::string zoneFilePath(std::optional<std::string_view> tz, std::optional<std::string_view> tzdir);

/// t in the local time zone (TZ, else /etc/localtime), where only a regular file reaches the C library: any
/// other file there (a FIFO, a device) gives UTC, so nothing waits; a TZ that names no file is a rule
/// ("EST5EDT", "<+0530>-5:30") the C library reads.
std::optional<std::tm> localTime(time_t t);

/// The datetime keyword: the realtime clock in the local time zone.
std::string datetime();
/// Standard output's size from TIOCGWINSZ, else the controlling terminal's (/dev/tty); nothing when neither is
/// a terminal.
std::optional<TerminalSize> readTerminalSize();

using Datetime = TextFact<datetime>;

/// The terminalSize keyword: "120x40"; the columns and rows in the JSON.
struct TerminalSizeFact {
  using Value = std::optional<TerminalSize>;
  static Value read(Context&) { return readTerminalSize(); }
  static std::string display(const Value& size) { return formatTerminalSize(size); }
  static void json(const Value& size, sys::JsonWriter& w);
};

}  // namespace facts
