/*
 * Runs the shell commands of a layout and prints their output, once it has made sure that nobody
 * but the user or root can change the layout file or the folders that lead to it. Commands::run
 * asks mayRun, which gets its verdict from refusalLine at the first statement and keeps it in
 * trust_. Behind that, whyUntrusted stats each path of pathsThatDecide and has writableByOthers
 * judge it. One Commands object serves the whole run, as left_ shrinks with each command and
 * outOfTime_ holds back the later ones.
 */
#include "app/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sys/config.h"
#include "sys/files.h"
#include "sys/spawn.h"
#include "sys/text.h"

namespace app {

namespace {

// The fields of one line of /etc/passwd or /etc/group, split at ":".
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> f;
  sys::forEachSplit(line, ':', [&](std::string_view piece) { f.push_back(piece); });
  return f;
}

// path with repeated slashes as one and none at its end, "/" kept.
std::string tidied(std::string_view path) {
  std::string t;
  // "/home//u/" becomes "/home/u/" in this loop and "/home/u" in the next, whose size test keeps a
  // lone "/".
  for (char c : path)
    if (c != '/' || !t.ends_with('/')) t.push_back(c);
  while (t.size() > 1 && t.ends_with('/')) t.pop_back();
  return t;
}

// path, then each folder above it up to and with home, or up to "/".
void withFolders(std::string path, const std::string& home, std::vector<std::string>& out) {
  for (;;) {
    // pathsThatDecide fills one list in two walks that may share folders, so a path already there
    // is not added again.
    if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
    // Home is matched as text, so it must be written the way path is. With home "/home/u",
    // "/home/u/.config/conf" adds itself, "/home/u/.config" and "/home/u"; "/etc/x/conf" goes on
    // up to "/".
    if (path == home || path == "/" || path.empty()) return;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    // For "/etc" the slash is at 0, and substr would give an empty path in place of "/".
    path = slash == 0 ? std::string("/") : path.substr(0, slash);
  }
}

std::string resolved(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter. A
  // path that cannot be resolved gives an empty string.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// Why someone other than this user may change what the layout's commands are; empty when nobody may.
std::string whyUntrusted(const std::string& layout) {
  const uid_t user = ::geteuid();
  // Kept outside the loop so that several group-writable folders cost one read of each file.
  std::optional<std::string> passwd, groups;
  for (const std::string& path : pathsThatDecide(layout, sys::getHome())) {
    struct stat st {};
    // stat follows links, so the target's owner and mode are judged. A path that cannot be
    // examined counts as a reason to refuse.
    if (::stat(path.c_str(), &st) != 0)
      return sys::safeForTerminal(path) + " cannot be looked at (" + std::strerror(errno) + ")";
    bool privateGroup = false;
    if ((st.st_mode & S_IWGRP) != 0) {
      // Read only when a group may write: a layout in a home of mode 755 costs no more than the stat calls.
      if (!passwd) passwd = sys::readFileOrEmpty("/etc/passwd");
      if (!groups) groups = sys::readFileOrEmpty("/etc/group");
      privateGroup = isPrivateGroup(st.st_gid, user, *passwd, *groups);
    }
    std::string why = writableByOthers({path, st.st_uid, st.st_gid, st.st_mode}, user, privateGroup);
    if (!why.empty()) return why;
  }
  return {};
}

std::string seconds(std::chrono::milliseconds limit) { return std::to_string(limit.count() / 1000) + " s"; }

}  // namespace

std::vector<std::string> outputPieces(std::string_view output) {
  while (output.ends_with('\n')) output.remove_suffix(1);
  std::vector<std::string> pieces;
  sys::forEachSplit(output, '\n', [&](std::string_view line) {
    // The tabs stay, for the display to widen once uwu has had the text.
    std::string piece;
    // Parts are cleaned one by one and the tabs put back between them, so safeForTerminal is never
    // handed a tab.
    bool first = true;
    sys::forEachSplit(line, '\t', [&](std::string_view part) {
      if (!first) piece.push_back('\t');
      first = false;
      piece += sys::safeForTerminal(part);
    });
    pieces.push_back(std::move(piece));
  });
  return pieces;
}

bool isPrivateGroup(gid_t gid, uid_t user, std::string_view passwd, std::string_view groups) {
  // Ids are compared as decimal text, so a malformed field simply does not match.
  const std::string gidText = std::to_string(gid), uidText = std::to_string(user);
  std::string_view userName;
  std::vector<std::string_view> members;
  auto add = [&](std::string_view name) {
    // A user may be named by both files and must count once; an empty member list adds no name.
    if (!name.empty() && std::find(members.begin(), members.end(), name) == members.end()) members.push_back(name);
  };
  sys::forEachSplit(passwd, '\n', [&](std::string_view line) {
    const std::vector<std::string_view> f = fields(line);
    if (f.size() < 4) return;
    // The first account with the uid names the user. Another account name with the same uid and
    // this primary group counts as a second member, and the group is then not private.
    if (f[2] == uidText && userName.empty()) userName = f[0];
    if (f[3] == gidText) add(f[0]);
  });
  bool listed = false;
  sys::forEachSplit(groups, '\n', [&](std::string_view line) {
    const std::vector<std::string_view> f = fields(line);
    if (f.size() < 4 || f[2] != gidText) return;
    listed = true;
    sys::forEachSplit(f[3], ',', add);
  });
  // With "u:x:1000:1000:" in passwd, the group line "u:x:1000:" leaves u alone and gives true,
  // while "u:x:1000:v" gives false. If either text is empty the answer is false, so group write
  // access then leads to refusal.
  return listed && !userName.empty() && members.size() == 1 && members[0] == userName;
}

std::string writableByOthers(const PathOwnership& entry, uid_t user, bool privateGroup) {
  const std::string path = sys::safeForTerminal(entry.path);
  // Root may write anything, so a file of root's is no more open than the user's own.
  if (entry.owner != user && entry.owner != 0)
    return path + " belongs to another user (uid " + std::to_string(entry.owner) + ")";
  // The sticky bit is not considered: a folder of mode 1777 is reported too.
  if ((entry.mode & S_IWOTH) != 0) return path + " is writable by every user";
  if ((entry.mode & S_IWGRP) != 0 && !privateGroup)
    return path + " is writable by its group (gid " + std::to_string(entry.group) + "), which is not the user's own";
  return {};
}

std::vector<std::string> pathsThatDecide(const std::string& layout, const std::string& home) {
  std::vector<std::string> paths;
  withFolders(tidied(layout), tidied(home), paths);
  // A layout linked from elsewhere (a folder of dotfiles) is decided by the folders it lies in too.
  if (const std::string real = resolved(layout); !real.empty()) {
    // If /home links to /data/home, the real path never meets "/home/u", so home is resolved as
    // well to stop the walk there.
    const std::string realHome = resolved(home);
    withFolders(real, realHome.empty() ? tidied(home) : realHome, paths);
  }
  return paths;
}

std::string refusalLine(const std::string& layout) {
  const std::string why = whyUntrusted(layout);
  return why.empty() ? why : "the commands of " + sys::safeForTerminal(layout) + " are not run: " + why + "\n";
}

bool Commands::mayRun(utils::printing::RunState& state) {
  // Checked once, so a refusal is reported once however many commands the layout has.
  if (trust_ == Trust::unknown) {
    const std::string refused = refusalLine(layoutPath_);
    trust_ = refused.empty() ? Trust::allowed : Trust::refused;
    if (!refused.empty()) state.display.report(refused);
  }
  return trust_ == Trust::allowed && !outOfTime_;
}

void Commands::run(utils::printing::RunState& state, size_t line, std::string_view action, std::string_view format,
                   std::string_view command) {
  using Clock = std::chrono::steady_clock;
  if (mayRun(state)) {
    // The argument list needs null-terminated text, which a string_view does not promise.
    const std::string text(command);
    const Clock::time_point start = Clock::now();
    const sys::CommandCapture capture =
        sys::captureCommand({"/bin/sh", "-c", text.c_str()}, start + left_, kCommandOutputLimit);
    // Capped so that an overrun leaves zero: with 2 s left and 2.1 s spent, left_ becomes 0, not
    // negative.
    left_ -= std::min(left_, Clock::now() - start);
    const std::string where = sys::safeForTerminal(layoutPath_) + ":" + std::to_string(line) + ": ";
    if (capture.end == sys::CommandEnd::timeLimit) {
      outOfTime_ = true;
      // The limit named is the shared total; this command may have had less of it left.
      state.display.report(where + "the command was stopped at " + seconds(sys::kCommandsTimeLimit) +
                           ", the time all the commands of the layout have together; the commands after it are not "
                           "run\n");
    } else if (capture.end == sys::CommandEnd::outputLimit) {
      state.display.report(where + "the command was stopped at " + std::to_string(kCommandOutputLimit / 1024) +
                           " KiB of output, the most that is shown\n");
    }
    // Output captured before a stop is still shown, after the report.
    state.display.printLines(outputPieces(capture.output), format);
  }
  // Outside the check, so a refused runln still ends its row.
  if (action == "runln") state.display.newLine();
}

}  // namespace app
