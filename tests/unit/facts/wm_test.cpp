/*
 * Checks finding the window manager: its name from a process name, the path of the Wayland socket
 * and the process at the other end of that socket.
 */
#include "facts/wm.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

// Names match by case, so "Sway" is unknown.
TEST(WmFromProcessName, KnownNames) {
  struct Case {
    const char* comm;
    std::optional<std::string_view> name;
  } cases[] = {
      {"sway", "sway"},       {"kwin_wayland", "KWin"}, {"gnome-shell", "Mutter"},
      {"openbox", "Openbox"}, {"xfwm4", "Xfwm4"},       {"xmonad-x86_64-linux", "xmonad"},
      {"bash", std::nullopt}, {"Sway", std::nullopt},   {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(wmFromProcessName(c.comm), c.name) << c.comm;
}

TEST(WaylandSocketPath, NameOrPath) {
  EXPECT_EQ(waylandSocketPath("wayland-0", "/run/user/1000"), "/run/user/1000/wayland-0");
  EXPECT_EQ(waylandSocketPath("/tmp/w/wayland-1", ""), "/tmp/w/wayland-1");
  EXPECT_EQ(waylandSocketPath("wayland-0", ""), "");
  EXPECT_EQ(waylandSocketPath("", "/run/user/1000"), "");
}

TEST(SocketPeer, NothingThere) {
  EXPECT_EQ(socketPeer("/nonexistent/wayland-0"), std::nullopt);
  // Too long for the 108 bytes a Linux socket address holds, so it must give no value, not a cut
  // path.
  EXPECT_EQ(socketPeer(std::string(200, 'x')), std::nullopt);
}

}  // namespace
}  // namespace facts
