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

/// The name a shell goes by: the last part of its program's path, links followed ("/bin/sh" that leads to
/// /usr/bin/dash gives "dash").
std::string shellName(std::string_view programPath);
/// The version in a shell's answer to --version: in its first line, the first word that begins with a digit and
/// holds a dot, cut at "(" or ","; "GNU bash, version 5.2.15(1)-release (x86_64-pc-linux-gnu)" gives "5.2.15".
/// Empty when there is none.
std::string shellVersionIn(std::string_view answer);
/// Whether a shell has no --version to ask (dash, posh): its name alone is shown.
bool shellWithoutVersion(std::string_view name);
/// The shellVersion keyword: the name of $SHELL's program and its version, "bash 5.2.15"; the name alone when it
/// gives none; empty without $SHELL. The version is asked of the program once a run (Context::shellVersion).
std::string shellVersion(Context& context);

using Shell = TextFact<getShell>;
using ShellVersion = TextFact<shellVersion>;
using Terminal = TextFact<getTerminal>;
using Locale = TextFact<locale>;
using Desktop = TextFact<desktop>;
using Init = TextFact<init>;

}  // namespace facts
