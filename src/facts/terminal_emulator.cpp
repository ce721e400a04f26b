/*
 * Climbs the chain of parent processes through /proc until a process name matches the table of
 * known terminals, then works out that terminal's version from the environment of the process just
 * below it. The matching table row decides both the name shown and which variable or file the
 * version is taken from. The parsers of stat lines and version texts work on text alone, and
 * findSessionTerminal hands them what it reads through the context's files. Missing or odd version
 * data costs just the version, while an unreadable stat line on the way up ends the search with
 * nothing.
 */
#include "facts/terminal_emulator.h"

#include <unistd.h>

#include <array>

#include "facts/context.h"
#include "facts/fields.h"
#include "facts/virt.h"
#include "sys/text.h"

namespace facts {

namespace {

// Deeper than any session's chain of shells, multiplexers and logins.
constexpr int kMaxLevels = 64;
// A process's stat line is a few hundred bytes; its environment may be long.
constexpr size_t kStatLimit = 4096;
// Also the limit for a file that a version is read from, such as kitty's constants.py.
constexpr size_t kEnvironLimit = size_t{1} << 20;

// The terminals, multiplexers and remote logins a session runs in, by their process names; the first one up
// the chain is the one the session's output reaches.
constexpr std::array<KnownTerminal, 27> kTerminals = {{
    {"xterm", "xterm", VersionFrom::xtermVersion, FontFrom::xterm},
    {"kitty", "kitty", VersionFrom::kittyInstall, FontFrom::kitty},
    {"tmux: server", "tmux", VersionFrom::termProgram, FontFrom::none},
    {"foot", "foot", VersionFrom::none, FontFrom::foot},
    {"konsole", "konsole", VersionFrom::konsoleNumber, FontFrom::konsole},
    {"alacritty", "alacritty", VersionFrom::none, FontFrom::alacritty},
    {"urxvt", "urxvt", VersionFrom::none, FontFrom::urxvt},
    {"urxvtd", "urxvt", VersionFrom::none, FontFrom::urxvt},
    {"rxvt", "rxvt", VersionFrom::none, FontFrom::none},
    {"xfce4-terminal", "xfce4-terminal", VersionFrom::none, FontFrom::xfce4Terminal},
    {"gnome-terminal-", "gnome-terminal", VersionFrom::none, FontFrom::gnomeTerminal},
    {"mlterm", "mlterm", VersionFrom::mltermVariable, FontFrom::none},
    {"st", "st", VersionFrom::none, FontFrom::none},
    {"stterm", "st", VersionFrom::none, FontFrom::none},
    {"wezterm-gui", "wezterm", VersionFrom::termProgram, FontFrom::none},
    {"terminator", "terminator", VersionFrom::none, FontFrom::none},
    {"tilix", "tilix", VersionFrom::none, FontFrom::none},
    {"terminology", "terminology", VersionFrom::none, FontFrom::none},
    {"lxterminal", "lxterminal", VersionFrom::none, FontFrom::none},
    {"qterminal", "qterminal", VersionFrom::none, FontFrom::none},
    {"sakura", "sakura", VersionFrom::none, FontFrom::none},
    {"kgx", "kgx", VersionFrom::none, FontFrom::none},
    {"Eterm", "Eterm", VersionFrom::none, FontFrom::none},
    {"screen", "screen", VersionFrom::none, FontFrom::none},
    {"SCREEN", "screen", VersionFrom::none, FontFrom::none},
    {"sshd", "sshd", VersionFrom::none, FontFrom::none},
    {"mosh-server", "mosh-server", VersionFrom::none, FontFrom::none},
}};

// A variable set to empty text counts as unset, so a caller may look at the first character of a
// result without a further check.
std::optional<std::string> variable(std::string_view environ, std::string_view name) {
  std::optional<std::string_view> value = environValue(environ, name);
  if (!value || value->empty()) return std::nullopt;
  return std::string(*value);
}

// Ignores ASCII case, so a TERM_PROGRAM of "WezTerm" matches the table's "wezterm".
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (sys::lowerAscii(a[i]) != sys::lowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<ProcessStat> parseProcessStat(std::string_view stat) {
  const size_t open = stat.find('(');
  const size_t close = stat.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  // ") S 4200 ...": the state, then the parent.
  std::string_view fields[2];
  if (splitBlankFields(stat.substr(close + 1), fields) < 2) return std::nullopt;
  const std::optional<uint64_t> parent = sys::parseUnsigned(fields[1]);
  // The parent must fit the pid_t that findSessionTerminal narrows it to. 0 is let through: it
  // marks the top of the chain and ends the walk there.
  if (!parent || *parent > INT32_MAX) return std::nullopt;
  return ProcessStat{std::string(stat.substr(open + 1, close - open - 1)), static_cast<int64_t>(*parent)};
}

// The match is exact and minds case, so "screen" and "SCREEN" need a row each, and a longer name
// is listed as the kernel cuts it: "gnome-terminal-" is 15 bytes. The result points into the
// static table, so nobody has to free it.
const KnownTerminal* knownTerminal(std::string_view comm) {
  for (const KnownTerminal& t : kTerminals) {
    if (t.comm == comm) return &t;
  }
  return nullptr;
}

std::optional<std::string> kittyVersion(std::string_view constants) {
  constexpr std::string_view kMark = "Version(";
  std::optional<std::string> version;
  sys::forEachSplit(constants, '\n', [&](std::string_view line) {
    // The first version line that parses wins; one that does not parse leaves version unset, so
    // later lines are still tried.
    if (version || !line.starts_with("version")) return;
    const size_t at = line.find(kMark);
    const size_t end = at == std::string_view::npos ? at : line.find(')', at);
    if (end == std::string_view::npos) return;
    std::string text;
    bool good = true;
    // "Version(0, 26, 5)" is split into "0", " 26" and " 5", which are trimmed and joined to
    // "0.26.5". One part that is not a number spoils the whole line.
    sys::forEachSplit(line.substr(at + kMark.size(), end - at - kMark.size()), ',', [&](std::string_view part) {
      part = sys::trimBlanks(part);
      good = good && sys::parseUnsigned(part).has_value();
      if (!text.empty()) text += '.';
      text.append(part);
    });
    if (good && !text.empty()) version = text;
  });
  return version;
}

std::optional<std::string> konsoleVersion(std::string_view number) {
  const std::optional<uint64_t> n = sys::parseUnsigned(number);
  if (!n || *n == 0 || *n > 999999) return std::nullopt;
  // For 221203 the parts are 221203 / 10000 = 22, 2212 % 100 = 12 and 221203 % 100 = 3; the last
  // is shown as "3", without a leading zero.
  return std::to_string(*n / 10000) + "." + std::to_string(*n / 100 % 100) + "." + std::to_string(*n % 100);
}

std::optional<std::string> versionFromEnvironment(VersionFrom kind, std::string_view environ, const ReadFile& read) {
  switch (kind) {
    case VersionFrom::none:
      return std::nullopt;
    case VersionFrom::xtermVersion: {
      // "XTerm(379)"
      std::optional<std::string> v = variable(environ, "XTERM_VERSION");
      if (!v) return std::nullopt;
      const size_t open = v->find('('), close = v->rfind(')');
      // At least one character must lie between the brackets, so "XTerm()" gives nothing instead
      // of an empty version.
      if (open == std::string::npos || close == std::string::npos || close <= open + 1) return std::nullopt;
      return v->substr(open + 1, close - open - 1);
    }
    case VersionFrom::termProgram:
      return variable(environ, "TERM_PROGRAM_VERSION");
    case VersionFrom::kittyInstall: {
      std::optional<std::string> dir = variable(environ, "KITTY_INSTALLATION_DIR");
      // A relative folder would be looked up from this process's working directory, which need not
      // be the terminal's.
      if (!dir || dir->front() != '/') return std::nullopt;
      std::optional<std::string> constants = read(*dir + "/kitty/constants.py");
      return constants ? kittyVersion(*constants) : std::nullopt;
    }
    case VersionFrom::konsoleNumber: {
      std::optional<std::string> number = variable(environ, "KONSOLE_VERSION");
      return number ? konsoleVersion(*number) : std::nullopt;
    }
    case VersionFrom::mltermVariable:
      return variable(environ, "MLTERM");
  }
  return std::nullopt;
}

std::optional<SessionTerminal> findSessionTerminal(Context& context) {
  // child stays one step below pid, so when pid turns out to be a terminal, child is the process
  // it started.
  pid_t child = ::getpid();
  pid_t pid = ::getppid();
  for (int level = 0; level < kMaxLevels && pid > 0; ++level) {
    const std::string folder = "/proc/" + std::to_string(pid);
    std::optional<std::string> text = context.files().read(folder + "/stat", kStatLimit);
    std::optional<ProcessStat> stat = text ? parseProcessStat(*text) : std::nullopt;
    if (!stat) return std::nullopt;
    if (const KnownTerminal* terminal = knownTerminal(stat->comm)) {
      SessionTerminal found{terminal, pid, {}, std::nullopt};
      // The terminal sets its variables for what it starts, so they are read from child and not
      // from the terminal itself. When they cannot be read, the terminal is still reported,
      // without a version.
      found.environ = context.files().read("/proc/" + std::to_string(child) + "/environ", kEnvironLimit).value_or("");
      // TERM_PROGRAM says which program set the version beside it: a terminal's, not an outer one's.
      const bool ours = terminal->version != VersionFrom::termProgram ||
                        sameLetters(variable(found.environ, "TERM_PROGRAM").value_or(""), terminal->name);
      // A tmux whose child still carries another program's TERM_PROGRAM is reported as plain
      // "tmux".
      if (ours) {
        found.version = versionFromEnvironment(terminal->version, found.environ, [&](const std::string& path) {
          return context.files().read(path, kEnvironLimit);
        });
      }
      return found;
    }
    child = pid;
    pid = static_cast<pid_t>(stat->parent);
  }
  return std::nullopt;
}

std::string terminalEmulator(Context& context) {
  std::optional<SessionTerminal> found = findSessionTerminal(context);
  if (!found) return {};
  std::string text(found->terminal->name);
  if (found->version) text += " " + *found->version;
  return text;
}

}  // namespace facts
