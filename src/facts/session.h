// The session: shell, terminal, locale, desktop, init program and a spelled-out uptime.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace facts {

/// The first non-empty of lcAll and lang; "C" when both are empty (unset counts as empty).
std::string localeValue(std::string_view lcAll, std::string_view lang);
/// currentDesktop up to its first ":", else sessionDesktop, else desktopSession: the first non-empty.
std::string desktopValue(std::string_view currentDesktop, std::string_view sessionDesktop,
                         std::string_view desktopSession);
/// The whole seconds at the start of /proc/uptime text ("12345.67 54321.00" gives 12345); nothing when the
/// text does not start with a number.
std::optional<uint64_t> parseUptimeSeconds(std::string_view text);
/// "3 days, 4 hours, 5 mins": the non-zero units of seconds, singular for 1; under a minute "N secs".
std::string prettyDuration(uint64_t seconds);

std::string getShell();     ///< $SHELL
std::string getTerminal();  ///< $TERM_PROGRAM when set, even to empty text, else $TERM

/// The locale keyword: $LC_ALL, $LANG.
std::string locale();
/// The desktop keyword: $XDG_CURRENT_DESKTOP, $XDG_SESSION_DESKTOP, $DESKTOP_SESSION.
std::string desktop();
/// The init keyword: the first line of /proc/1/comm.
std::string init();
/// The whole seconds of /proc/uptime; nothing when it cannot be read or does not start with a number.
std::optional<uint64_t> readUptimeSeconds();
/// The uptimePretty keyword: /proc/uptime.
std::string uptimePretty();

}  // namespace facts
