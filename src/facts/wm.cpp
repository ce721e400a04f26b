#include "facts/wm.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "facts/class_devices.h"
#include "facts/context.h"
#include "facts/processes.h"
#include "facts/x11.h"
#include "sys/config.h"
#include "sys/dir.h"
#include "sys/text.h"

namespace facts {

namespace {

// The processes looked at when no display is named.
constexpr size_t kMaxProcesses = 4096;
// A process name is at most 15 bytes and its line feed; more than that is no name of the list.
constexpr size_t kCommRead = 64;
// logind's state files are a few hundred bytes.
constexpr size_t kStateLimit = 65536;
// Where the session scopes lie: the unified hierarchy, at its own place on hybrid systems, else systemd's own.
constexpr std::string_view kCgroupRoots[] = {"/sys/fs/cgroup", "/sys/fs/cgroup/unified", "/sys/fs/cgroup/systemd"};

/// The first line of /proc/PID/comm, in three calls where no other fact read it first: the scan reads one for
/// each of the user's processes.
std::optional<std::string> processName(Context& context, std::string_view pid) {
  return context.firstLineInOneCall("/proc/" + std::string(pid) + "/comm", kCommRead);
}

/// The window manager's name when process pid is a known one and the user's own: another user's window manager
/// is not this session's. The owner is asked only of a known name.
std::optional<std::string> userWindowManager(Context& context, std::string_view pid, uid_t uid) {
  const std::optional<std::string> comm = processName(context, pid);
  if (!comm) return std::nullopt;
  const std::optional<std::string_view> name = wmFromProcessName(*comm);
  if (!name) return std::nullopt;
  struct stat st {};
  if (::stat(("/proc/" + std::string(pid)).c_str(), &st) != 0 || st.st_uid != uid) return std::nullopt;
  return std::string(*name);
}

/// Every process of /proc, in its order.
std::optional<std::string> wmFromProcesses(Context& context, uid_t uid) {
  size_t looked = 0;
  for (const sys::DirEntry& e : procEntries(context)) {
    if (!isProcessFolderName(e.name)) continue;
    if (++looked > kMaxProcesses) break;
    if (std::optional<std::string> name = userWindowManager(context, e.name, uid)) return name;
  }
  return std::nullopt;
}

/// The first of the cgroup's processes (its cgroup.procs, relative to a hierarchy's root) but tried, one already
/// looked at, that is a known window manager of the user's; looked counts the processes tried.
std::optional<std::string> wmInCgroup(Context& context, const std::string& group, std::string_view tried, uid_t uid,
                                      size_t& looked) {
  for (std::string_view root : kCgroupRoots) {
    std::optional<std::string> procs =
        context.files().read(std::string(root) + group + "/cgroup.procs", kKernelFileLimit);
    if (!procs) continue;
    std::optional<std::string> found;
    sys::forEachSplit(*procs, '\n', [&](std::string_view pid) {
      if (found || pid == tried || !isProcessFolderName(pid) || ++looked > kMaxProcesses) return;
      found = userWindowManager(context, pid, uid);
    });
    return found;
  }
  return std::nullopt;
}

/// The window manager among the user's sessions as systemd-logind keeps them: each session's leader and the
/// processes of its scope, the graphical session first, then the graphical session's services of the user's
/// service manager (session.slice, where GNOME Shell and KWin run when systemd starts them). Nothing inside
/// when logind does not know the user, which leaves the scan of every process.
std::optional<std::optional<std::string>> wmFromSessions(Context& context, uid_t uid) {
  const std::string uidText = std::to_string(uid);
  const std::optional<std::string> user = context.files().read("/run/systemd/users/" + uidText, kStateLimit);
  if (!user) return std::nullopt;
  const LogindUser u = parseLogindUser(*user);
  size_t looked = 0;
  const std::string slice = "/user.slice/" + (u.slice.empty() ? "user-" + uidText + ".slice" : u.slice);
  for (const std::string& id : u.sessions) {
    std::optional<std::string> text = context.files().read("/run/systemd/sessions/" + id, kStateLimit);
    if (!text) continue;
    const LogindSession session = parseLogindSession(*text);
    if (!session.leader.empty() && ++looked <= kMaxProcesses) {
      if (std::optional<std::string> name = userWindowManager(context, session.leader, uid)) return name;
    }
    if (session.scope.empty() || session.scope.find('/') != std::string::npos) continue;
    const std::string scope = slice + "/" + session.scope;
    if (std::optional<std::string> name = wmInCgroup(context, scope, session.leader, uid, looked)) return name;
  }
  const std::string services = slice + "/user@" + uidText + ".service/session.slice";
  for (std::string_view root : kCgroupRoots) {
    const std::vector<sys::DirEntry>& entries = context.folder(std::string(root) + services, kMaxProcesses);
    if (entries.empty()) continue;
    for (const sys::DirEntry& e : entries) {
      if (!e.name.ends_with(".service") && !e.name.ends_with(".scope")) continue;
      if (std::optional<std::string> name = wmInCgroup(context, services + "/" + e.name, {}, uid, looked)) return name;
    }
    break;
  }
  return std::optional<std::string>{};
}

}  // namespace

LogindUser parseLogindUser(std::string_view text) {
  LogindUser user;
  std::string_view display, sessions;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    if (line.starts_with("DISPLAY=")) display = line.substr(8);
    if (line.starts_with("SESSIONS=")) sessions = line.substr(9);
    if (line.starts_with("SLICE=")) user.slice = std::string(line.substr(6));
  });
  // The graphical session logind names for the user first, then the rest in its order.
  if (!display.empty()) user.sessions.emplace_back(display);
  sys::forEachSplit(sessions, ' ', [&](std::string_view id) {
    if (!id.empty() && id != display) user.sessions.emplace_back(id);
  });
  return user;
}

LogindSession parseLogindSession(std::string_view text) {
  LogindSession session;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    if (line.starts_with("LEADER=") && isProcessFolderName(line.substr(7))) session.leader = line.substr(7);
    if (line.starts_with("SCOPE=")) session.scope = line.substr(6);
  });
  return session;
}

// The user's sessions, else every process: a run with many wm rows pays for the search once.
const std::optional<std::string>& Context::processWindowManager() {
  if (!processWindowManager_) {
    const uid_t uid = ::getuid();
    std::optional<std::optional<std::string>> sessions = wmFromSessions(*this, uid);
    processWindowManager_ = sessions ? *sessions : wmFromProcesses(*this, uid);
  }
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
