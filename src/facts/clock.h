// The local date and time, and the terminal's size.
#pragma once

#include <ctime>
#include <optional>
#include <string>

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

/// The datetime keyword: the realtime clock in the local time zone (TZ, else /etc/localtime).
std::string datetime();
/// Standard output's size from TIOCGWINSZ; nothing when it is not a terminal.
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
