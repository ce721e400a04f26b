// The terminal program the session runs in: the first known terminal up the chain of parent processes, with
// the version it leaves in the environment of the programs it starts.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// The name and parent of a /proc/PID/stat text ("4242 (bash) S 4200 ..."). The name lies between the first
/// '(' and the last ')', since a name may hold either; nothing when the text is not of that shape.
struct ProcessStat {
  std::string comm;
  int64_t parent = 0;
};
std::optional<ProcessStat> parseProcessStat(std::string_view stat);

/// Where a terminal leaves its version for the programs it starts.
enum class VersionFrom {
  none,
  xtermVersion,   ///< XTERM_VERSION=XTerm(379)
  termProgram,    ///< TERM_PROGRAM (its name) and TERM_PROGRAM_VERSION, as tmux and WezTerm set them
  kittyInstall,   ///< KITTY_INSTALLATION_DIR, whose kitty/constants.py holds the version
  konsoleNumber,  ///< KONSOLE_VERSION=221203
  mltermVariable  ///< MLTERM=3.9.0
};
/// Where a terminal's font is set.
enum class FontFrom { none, kitty, xterm, foot, alacritty, konsole, gnomeTerminal, xfce4Terminal, urxvt };

/// A terminal program as its process is named, with the name the keyword gives it.
struct KnownTerminal {
  std::string_view comm;  ///< its /proc/PID/comm (15 bytes at most)
  std::string_view name;
  VersionFrom version;
  FontFrom font;
};
/// The terminal whose process is named comm; nothing for a process that is no terminal.
const KnownTerminal* knownTerminal(std::string_view comm);

/// The files a version may be read from, by path; nothing when one cannot be read.
using ReadFile = std::function<std::optional<std::string>(const std::string& path)>;
/// The version a terminal of kind left in environ (the NUL-separated environment of a program it started);
/// nothing where it left none.
std::optional<std::string> versionFromEnvironment(VersionFrom kind, std::string_view environ, const ReadFile& read);
/// "0.26.5" from kitty's kitty/constants.py text ("version: Version = Version(0, 26, 5)").
std::optional<std::string> kittyVersion(std::string_view constants);
/// "22.12.3" from KONSOLE_VERSION's "221203" (major * 10000 + minor * 100 + patch).
std::optional<std::string> konsoleVersion(std::string_view number);

/// The terminal the session runs in, as the walk up the parent processes found it.
struct SessionTerminal {
  const KnownTerminal* terminal = nullptr;
  pid_t pid = 0;        ///< the terminal's process
  std::string environ;  ///< the environment of the process it started on the way here
  std::optional<std::string> version;
};
/// The first known terminal up from this process's parent (64 levels at most); nothing when the chain reaches
/// its top without one. Each /proc/PID/stat and environ through the run's file cache.
std::optional<SessionTerminal> findSessionTerminal(Context& context);

/// "kitty 0.26.5", "xterm 379", "tmux 3.3a", "sshd"; empty without a known terminal.
std::string terminalEmulator(Context& context);

using TerminalEmulator = TextFact<terminalEmulator>;

}  // namespace facts
