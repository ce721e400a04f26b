#include "app/command_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "app/layout.h"
#include "sys/dir.h"
#include "sys/text.h"

namespace app {

namespace {

// The keywords and built-ins of dash, Debian's /bin/sh, which are those POSIX names and a few more.
constexpr std::string_view kShellWords[] = {
    "!",       "{",     "}",       "case",     "do",    "done",   "elif",   "else",  "esac",     "fi",     "for",
    "if",      "in",    "then",    "until",    "while", ".",      ":",      "[",     "alias",    "bg",     "break",
    "cd",      "chdir", "command", "continue", "echo",  "eval",   "exec",   "exit",  "export",   "false",  "fg",
    "getopts", "hash",  "jobs",    "kill",     "local", "printf", "pwd",    "read",  "readonly", "return", "set",
    "shift",   "test",  "times",   "trap",     "true",  "type",   "ulimit", "umask", "unalias",  "unset",  "wait"};

constexpr std::string_view kEndsWord = " \t;&|<>()";

bool isAssignment(std::string_view word) {
  const size_t equals = word.find('=');
  if (equals == 0 || equals == std::string_view::npos) return false;
  const std::string_view name = word.substr(0, equals);
  if (name[0] >= '0' && name[0] <= '9') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Whether path names a file this user may run.
bool runnable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Whether word, run by the shell, is found: a keyword or built-in, a path to a runnable file, or a runnable file in
// a folder of path.
bool found(std::string_view word, std::string_view path, std::string_view home) {
  if (isShellWord(word)) return true;
  if (word.find('/') != std::string_view::npos) {
    std::string file(word);
    if (word.starts_with("~/")) file = std::string(home) + file.substr(1);
    return runnable(file);
  }
  bool seen = false;
  sys::forEachSplit(path, ':', [&](std::string_view folder) {
    // An empty entry of PATH is the current folder.
    if (!seen) seen = runnable((folder.empty() ? std::string(".") : std::string(folder)) + "/" + std::string(word));
  });
  return seen;
}

// The names a mistyped command may have meant: the shell's own and what the folders of path hold.
std::vector<std::string> commandNames(std::string_view path) {
  std::vector<std::string> names(std::begin(kShellWords), std::end(kShellWords));
  sys::forEachSplit(path, ':', [&](std::string_view folder) {
    for (sys::DirEntry& e : sys::listFolder(folder.empty() ? std::string(".") : std::string(folder), 20'000))
      if (!e.isDir) names.push_back(std::move(e.name));
  });
  return names;
}

}  // namespace

bool isShellWord(std::string_view word) {
  return std::find(std::begin(kShellWords), std::end(kShellWords), word) != std::end(kShellWords);
}

std::string_view firstCommandWord(std::string_view command) {
  size_t at = 0;
  for (;;) {
    while (at < command.size() && (command[at] == ' ' || command[at] == '\t')) ++at;
    const size_t end = std::min(command.find_first_of(kEndsWord, at), command.size());
    const std::string_view word = command.substr(at, end - at);
    if (word.empty()) return {};
    // A redirection (2>/dev/null) or a function's definition (f() { ...; }) follows the word at once.
    if (end < command.size() && (command[end] == '<' || command[end] == '>' || command[end] == '(')) return {};
    if (isShellWord(word)) return word;
    const bool home = word.starts_with("~/");
    if (word.substr(home ? 1 : 0).find_first_of("$`'\"\\*?[]{}~") != std::string_view::npos) return {};
    if (!isAssignment(word)) return word;
    at = end;
  }
}

bool runsCommands(std::string_view layout) {
  bool found = false;
  sys::forEachSplit(layout, '\n', [&](std::string_view line) {
    const auto s = parseStatement(line);
    found = found || (s && (s->action == "run" || s->action == "runln"));
  });
  return found;
}

std::vector<Problem> commandNotes(std::string_view layout, std::string_view path, std::string_view home) {
  constexpr size_t kMaxNotes = 100;
  std::vector<Problem> notes;
  std::vector<std::string> names;  // read once, for the first word not found
  size_t number = 0;
  sys::forEachSplit(layout, '\n', [&](std::string_view line) {
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto s = parseStatement(line);
    if (notes.size() == kMaxNotes || !s || (s->action != "run" && s->action != "runln")) return;
    const std::string_view word = firstCommandWord(s->rest);
    if (word.empty() || found(word, path, home)) return;
    std::string text =
        "command \"" + sys::safeForTerminal(word) + "\" is not on PATH, nor a keyword or built-in of the shell";
    if (word.find('/') == std::string_view::npos) {
      if (names.empty()) names = commandNames(path);
      const std::vector<std::string_view> candidates(names.begin(), names.end());
      if (auto meant = closestSpelling(word, candidates))
        text += ": did you mean " + sys::safeForTerminal(*meant) + "?";
    } else {
      text = "command \"" + sys::safeForTerminal(word) + "\" is not a file that can be run";
    }
    notes.push_back({number, std::move(text)});
  });
  return notes;
}

}  // namespace app
