// The window manager or Wayland compositor: asked of the display server itself, else found among the
// processes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// The name a window manager goes by, from its process name (/proc/PID/comm): "kwin_wayland" is "KWin",
/// "gnome-shell" is "Mutter", "xfwm4" is "Xfwm4"; nothing for a process that is not a known one.
std::optional<std::string_view> wmFromProcessName(std::string_view comm);
/// The path of the Wayland display's socket: display itself when it is a path, else under runtimeDir; empty
/// when there is none.
std::string waylandSocketPath(std::string_view display, std::string_view runtimeDir);

/// The process at the other end of the Unix socket at path (SO_PEERCRED); nothing when it cannot be reached.
std::optional<pid_t> socketPeer(const std::string& path);
/// The wm keyword: the compositor behind $WAYLAND_DISPLAY, else the window manager of $DISPLAY; where neither
/// variable names a display, the first known window manager among the user's own processes of /proc.
std::string wm(Context& context);

using Wm = TextFact<wm>;

}  // namespace facts
