/*
 * Holds the lookups that name a window manager and find the user's session to what they give for
 * fixed input. Process names, socket names and logind's text are passed in as strings, so no
 * compositor or logind has to run. Where there is no answer, the tests tell an absent value from
 * an empty string.
 */
#include "facts/wm.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

TEST(WmFromProcessName, KnownNames) {
  struct Case {
    const char* comm;
    std::optional<std::string_view> name;
  } cases[] = {
      {"sway", "sway"},       {"kwin_wayland", "KWin"}, {"gnome-shell", "Mutter"},
      {"openbox", "Openbox"}, {"xfwm4", "Xfwm4"},       {"xmonad-x86_64-linux", "xmonad"},
      {"bash", std::nullopt}, {"Sway", std::nullopt},   {"", std::nullopt},
  };
  // The match is exact and minds case: "sway" is known, "Sway" is not.
  for (const auto& c : cases) EXPECT_EQ(wmFromProcessName(c.comm), c.name) << c.comm;
}

TEST(WaylandSocketPath, NameOrPath) {
  EXPECT_EQ(waylandSocketPath("wayland-0", "/run/user/1000"), "/run/user/1000/wayland-0");
  EXPECT_EQ(waylandSocketPath("/tmp/w/wayland-1", ""), "/tmp/w/wayland-1");
  // A bare name needs the runtime folder; without one there is no path, not a relative one.
  EXPECT_EQ(waylandSocketPath("wayland-0", ""), "");
  EXPECT_EQ(waylandSocketPath("", "/run/user/1000"), "");
}

TEST(SocketPeer, NothingThere) {
  EXPECT_EQ(socketPeer("/nonexistent/wayland-0"), std::nullopt);
  // 200 characters do not fit a Unix socket address, whose path holds 108 bytes on Linux.
  EXPECT_EQ(socketPeer(std::string(200, 'x')), std::nullopt);
}

TEST(Logind, TheUsersSessionsGraphicalFirst) {
  struct Case {
    const char* text;
    // DISPLAY's session comes first and is not repeated: DISPLAY=4 with SESSIONS=2 4 c7 gives 4,
    // 2, c7.
    std::vector<std::string> sessions;
    const char* slice;
  } cases[] = {
      {"# This is private data. Do not parse.\nNAME=ann\nSLICE=user-1000.slice\nDISPLAY=4\nSESSIONS=2 4 c7\n",
       {"4", "2", "c7"},
       "user-1000.slice"},
      {"SESSIONS=2 4\n", {"2", "4"}, ""},
      // The display session also when SESSIONS, which logind writes after it, is missing; blanks doubled.
      {"DISPLAY=4\n", {"4"}, ""},
      {"SESSIONS=2  3\nONLINE_SESSIONS=9\nACTIVE_SESSIONS=8\n", {"2", "3"}, ""},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    const LogindUser u = parseLogindUser(c.text);
    EXPECT_EQ(u.sessions, c.sessions) << c.text;
    EXPECT_EQ(u.slice, c.slice) << c.text;
  }
  const LogindSession s = parseLogindSession("UID=1000\nTYPE=x11\nSCOPE=session-2.scope\nLEADER=1234\nVTNR=2\n");
  EXPECT_EQ(s.leader, "1234");
  EXPECT_EQ(s.scope, "session-2.scope");
  // A leader that is no process number is none.
  EXPECT_EQ(parseLogindSession("LEADER=12a\n").leader, "");
  EXPECT_EQ(parseLogindSession("LEADER=\n").leader, "");
}

}  // namespace
}  // namespace facts
