// The window manager or Wayland compositor: asked of the display server itself, else found among the
// processes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// The name a window manager goes by, from its process name (/proc/PID/comm): "kwin_wayland" is "KWin",
/// "gnome-shell" is "Mutter", "xfwm4" is "Xfwm4"; nothing for a process that is not a known one.
std::optional<std::string_view> wmFromProcessName(std::string_view comm);
/// The path of the Wayland display's socket: display itself when it is a path, else under runtimeDir; empty
/// when there is none.
std::string waylandSocketPath(std::string_view display, std::string_view runtimeDir);

/// What systemd-logind's state file of a user (/run/systemd/users/UID) says of the user's sessions.
struct LogindUser {
  std::vector<std::string> sessions;  ///< the graphical session (DISPLAY=) first, then SESSIONS= in its order
  std::string slice;                  ///< SLICE=: "user-1000.slice"
};
LogindUser parseLogindUser(std::string_view text);
/// What logind's state file of a session (/run/systemd/sessions/ID) says of its processes.
struct LogindSession {
  std::string leader;  ///< LEADER=, when it is a process number
  std::string scope;   ///< SCOPE=: "session-2.scope"
};
LogindSession parseLogindSession(std::string_view text);

/// The process at the other end of the Unix socket at path (SO_PEERCRED); nothing when it cannot be reached.
std::optional<pid_t> socketPeer(const std::string& path);
/// The wm keyword: the compositor behind $WAYLAND_DISPLAY, else the window manager of $DISPLAY; where neither
/// variable names a display, the first known window manager among the processes of the user's sessions where
/// systemd-logind keeps them, else among the user's own processes of /proc.
std::string wm(Context& context);

using Wm = TextFact<wm>;

}  // namespace facts
