#include "facts/wm.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "facts/context.h"
#include "facts/processes.h"
#include "facts/x11.h"
#include "sys/config.h"
#include "sys/dir.h"

namespace facts {

namespace {

// The processes looked at when no display is named.
constexpr size_t kMaxProcesses = 4096;

std::optional<std::string> wmFromProcesses(Context& context) {
  const uid_t uid = ::getuid();
  size_t looked = 0;
  for (const sys::DirEntry& e : procEntries(context)) {
    if (!isProcessFolderName(e.name)) continue;
    if (++looked > kMaxProcesses) break;
    // Another user's window manager is not this session's.
    struct stat st {};
    if (::stat(("/proc/" + e.name).c_str(), &st) != 0 || st.st_uid != uid) continue;
    std::optional<std::string> comm = context.firstLine("/proc/" + e.name + "/comm");
    if (!comm) continue;
    if (std::optional<std::string_view> name = wmFromProcessName(*comm)) return std::string(*name);
  }
  return std::nullopt;
}

}  // namespace

// Every process of the user is looked at: a run with many wm rows pays for the scan once.
const std::optional<std::string>& Context::processWindowManager() {
  if (!processWindowManager_) processWindowManager_ = wmFromProcesses(*this);
  return *processWindowManager_;
}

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

std::string wm(Context& context) {
  const std::string_view wayland = sys::envOrEmpty("WAYLAND_DISPLAY");
  const std::string_view x11 = sys::envOrEmpty("DISPLAY");
  if (!wayland.empty()) {
    const std::string path = waylandSocketPath(wayland, sys::envOrEmpty("XDG_RUNTIME_DIR"));
    if (std::optional<pid_t> pid = path.empty() ? std::nullopt : socketPeer(path)) {
      if (std::optional<std::string> comm = context.firstLine("/proc/" + std::to_string(*pid) + "/comm")) {
        if (std::optional<std::string_view> name = wmFromProcessName(*comm)) return std::string(*name);
        if (!comm->empty()) return *comm;
      }
    }
  }
  if (!x11.empty()) return context.x11().wm.value_or("");
  // A display that is named but does not say is not guessed at from the processes.
  if (!wayland.empty()) return {};
  return context.processWindowManager().value_or("");
}

}  // namespace facts
