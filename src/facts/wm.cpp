#include "facts/wm.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "facts/common.h"
#include "facts/processes.h"
#include "sys/config.h"
#include "sys/dir.h"

namespace facts {

namespace {

// An X server that accepts the connection but never answers must not stall the run.
constexpr std::chrono::milliseconds kX11Wait{1000};
// The processes looked at when no display server answers.
constexpr size_t kMaxProcesses = 4096;

struct XcbReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, XcbReply>;

xcb_atom_t atomReply(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
  Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, cookie, nullptr));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

/// A property of window as bytes, read whole (at most 64 KiB); nothing when it is not there or of another type.
std::optional<std::string> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
  if (name == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return std::nullopt;
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 16384), nullptr));
  if (!r || r->type != type || (r->format != 8 && r->format != 32)) return std::nullopt;
  const auto length = static_cast<size_t>(xcb_get_property_value_length(r.get()));
  return std::string(static_cast<const char*>(xcb_get_property_value(r.get())), length);
}

std::optional<std::string> askX11(const std::string& display) {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(display.c_str(), &screenNumber);
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> conn(c, xcb_disconnect);
  if (xcb_connection_has_error(c) != 0) return std::nullopt;
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
  if (screen.rem == 0) return std::nullopt;
  // The three atoms in one round trip.
  auto intern = [&](std::string_view name) {
    return xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.data());
  };
  xcb_intern_atom_cookie_t checkCookie = intern("_NET_SUPPORTING_WM_CHECK");
  xcb_intern_atom_cookie_t nameCookie = intern("_NET_WM_NAME");
  xcb_intern_atom_cookie_t utf8Cookie = intern("UTF8_STRING");
  const xcb_atom_t check = atomReply(c, checkCookie);
  const xcb_atom_t netName = atomReply(c, nameCookie);
  const xcb_atom_t utf8 = atomReply(c, utf8Cookie);
  std::optional<std::string> window = property(c, screen.data->root, check, XCB_ATOM_WINDOW);
  if (!window || window->size() < sizeof(xcb_window_t)) return std::nullopt;
  xcb_window_t wmWindow = 0;
  std::memcpy(&wmWindow, window->data(), sizeof wmWindow);
  std::optional<std::string> name = property(c, wmWindow, netName, utf8);
  if (!name || name->empty()) name = property(c, wmWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  if (!name || name->empty()) return std::nullopt;
  // Some set the name with its terminating NUL.
  name->resize(std::strlen(name->c_str()));
  return name;
}

std::optional<std::string> wmFromProcesses() {
  for (const sys::DirEntry& e : sys::listFolder("/proc", kMaxProcesses)) {
    if (!isProcessFolderName(e.name)) continue;
    std::optional<std::string> comm = readFirstLine("/proc/" + e.name + "/comm");
    if (!comm) continue;
    if (std::optional<std::string_view> name = wmFromProcessName(*comm)) return std::string(*name);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> wmFromProcessName(std::string_view comm) {
  // The names the window managers give themselves in _NET_WM_NAME, where they set one.
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"sway", "sway"},
      {"kwin_wayland", "KWin"},
      {"kwin_x11", "KWin"},
      {"kwin", "KWin"},
      {"gnome-shell", "Mutter"},
      {"mutter", "Mutter"},
      {"Hyprland", "Hyprland"},
      {"weston", "Weston"},
      {"river", "river"},
      {"labwc", "labwc"},
      {"wayfire", "wayfire"},
      {"niri", "niri"},
      {"cage", "cage"},
      {"cosmic-comp", "COSMIC"},
      {"openbox", "Openbox"},
      {"xfwm4", "Xfwm4"},
      {"i3", "i3"},
      {"bspwm", "bspwm"},
      {"awesome", "awesome"},
      {"dwm", "dwm"},
      {"fluxbox", "Fluxbox"},
      {"icewm", "IceWM"},
      {"marco", "Marco"},
      {"muffin", "Muffin"},
      {"metacity", "Metacity"},
      {"enlightenment", "Enlightenment"},
      {"compiz", "Compiz"},
      {"herbstluftwm", "herbstluftwm"},
      {"qtile", "qtile"},
      {"spectrwm", "spectrwm"},
      {"fvwm", "FVWM"},
      {"fvwm3", "FVWM"},
      {"twm", "twm"},
      {"xmonad", "xmonad"},
      {"wayfire", "wayfire"},
  };
  for (const auto& [process, name] : kNames) {
    if (comm == process) return name;
  }
  // xmonad's binary is named after the machine: xmonad-x86_64-linux.
  if (comm.starts_with("xmonad-")) return "xmonad";
  return std::nullopt;
}

std::string waylandSocketPath(std::string_view display, std::string_view runtimeDir) {
  if (display.empty()) return {};
  if (display.front() == '/') return std::string(display);
  if (runtimeDir.empty()) return {};
  return std::string(runtimeDir) + "/" + std::string(display);
}

std::optional<pid_t> socketPeer(const std::string& path) {
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) return std::nullopt;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking: a server whose queue is full refuses at once rather than keeping the run waiting.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::nullopt;
  std::optional<pid_t> pid;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.pid > 0) pid = cred.pid;
  }
  ::close(fd);
  return pid;
}

std::optional<std::string> x11WindowManager(const std::string& display, std::chrono::milliseconds wait) {
  // xcb waits without end for a server that does not answer, so the question runs on a thread of its own; one
  // that does not end in time is left behind, and ends with the process.
  struct Answer {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::optional<std::string> name;
  };
  auto answer = std::make_shared<Answer>();
  try {
    std::thread([answer, display] {
      std::optional<std::string> name = askX11(display);
      std::lock_guard<std::mutex> lock(answer->m);
      answer->name = std::move(name);
      answer->done = true;
      answer->cv.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  std::unique_lock<std::mutex> lock(answer->m);
  if (!answer->cv.wait_for(lock, wait, [&] { return answer->done; })) return std::nullopt;
  return answer->name;
}

std::string wm() {
  const std::string_view wayland = sys::envOrEmpty("WAYLAND_DISPLAY");
  const std::string_view x11 = sys::envOrEmpty("DISPLAY");
  if (!wayland.empty()) {
    const std::string path = waylandSocketPath(wayland, sys::envOrEmpty("XDG_RUNTIME_DIR"));
    if (std::optional<pid_t> pid = path.empty() ? std::nullopt : socketPeer(path)) {
      if (std::optional<std::string> comm = readFirstLine("/proc/" + std::to_string(*pid) + "/comm")) {
        if (std::optional<std::string_view> name = wmFromProcessName(*comm)) return std::string(*name);
        if (!comm->empty()) return *comm;
      }
    }
  }
  if (!x11.empty()) {
    if (std::optional<std::string> name = x11WindowManager(std::string(x11), kX11Wait)) return *name;
  }
  if (wayland.empty() && x11.empty()) return {};
  return wmFromProcesses().value_or("");
}

}  // namespace facts
