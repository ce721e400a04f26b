// Rows of the user's own: the layout's run and runln statements, each a shell command whose output is shown.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sys/time_limits.h"
#include "utils/printing/state.h"

namespace app {

/// The most of one command's output that is shown.
inline constexpr size_t kCommandOutputLimit = size_t{64} * 1024;

/// The pieces a command's output shows: its lines, the line feeds at its end dropped, each made safe for the
/// terminal but for its tabs, which the display widens. Empty output is one empty piece.
std::vector<std::string> outputPieces(std::string_view output);

/// A file or folder as stat(2) gives it.
struct PathOwnership {
  std::string path;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
};

/// Whether group gid is user's own private group: it is in the group file, and user is its one member, by the
/// account file's primary groups and the group file's lists of members together.
bool isPrivateGroup(gid_t gid, uid_t user, std::string_view passwd, std::string_view groups);

/// Why someone other than user may write entry ("is writable by every user"); empty when nobody else may.
/// privateGroup: whether the entry's group is user's private group, which may write it.
std::string writableByOthers(const PathOwnership& entry, uid_t user, bool privateGroup);

/// The layout file and the folders above it up to home (up to "/" when it is not under home), both as written
/// and with symbolic links resolved: those whose writer decides what the commands are.
std::vector<std::string> pathsThatDecide(const std::string& layout, const std::string& home);

/// The line that says why the commands of the layout file at layout are not run, as someone other than this
/// user may change it; empty when nobody may.
std::string refusalLine(const std::string& layout);

/// The layout's commands in one run: whether they may run, and the time they have left together.
class Commands {
 public:
  explicit Commands(std::string layoutPath) : layoutPath_(std::move(layoutPath)) {}

  /// Runs one run or runln statement of line number line: its command through /bin/sh -c, its output printed
  /// with format, and for runln the row ended.
  void run(utils::printing::RunState& state, size_t line, std::string_view action, std::string_view format,
           std::string_view command);

 private:
  bool mayRun(utils::printing::RunState& state);

  std::string layoutPath_;
  enum class Trust { unknown, allowed, refused } trust_ = Trust::unknown;
  std::chrono::steady_clock::duration left_ = sys::kCommandsTimeLimit;
  bool outOfTime_ = false;
};

}  // namespace app
