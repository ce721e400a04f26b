// The session: shell, terminal, locale, desktop and init program.
#pragma once

#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// The first non-empty of lcAll and lang; "C" when both are empty (unset counts as empty).
std::string localeValue(std::string_view lcAll, std::string_view lang);
/// currentDesktop up to its first ":", else sessionDesktop, else desktopSession: the first non-empty.
std::string desktopValue(std::string_view currentDesktop, std::string_view sessionDesktop,
                         std::string_view desktopSession);

std::string getShell();     ///< $SHELL
std::string getTerminal();  ///< $TERM_PROGRAM when set, even to empty text, else $TERM

/// The locale keyword: $LC_ALL, $LANG.
std::string locale();
/// The desktop keyword: $XDG_CURRENT_DESKTOP, $XDG_SESSION_DESKTOP, $DESKTOP_SESSION.
std::string desktop();
/// The init keyword: the first line of /proc/1/comm.
std::string init(Context& context);

using Shell = TextFact<getShell>;
using Terminal = TextFact<getTerminal>;
using Locale = TextFact<locale>;
using Desktop = TextFact<desktop>;
using Init = TextFact<init>;

}  // namespace facts
