// The local date and time, and the terminal's size.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace facts {

/// "2026-12-21 13:47:25" from broken-down time.
std::string formatDateTime(const std::tm& local);
/// "120x40" from a window size in columns and rows; empty when either is 0 (a terminal that was never given
/// a size).
std::string formatTerminalSize(unsigned columns, unsigned rows);

/// The datetime keyword: the realtime clock in the local time zone (TZ, else /etc/localtime).
std::string datetime();
/// The terminalSize keyword: TIOCGWINSZ on standard output; empty when it is not a terminal.
std::string terminalSize();

}  // namespace facts
