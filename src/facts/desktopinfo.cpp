/*
 * Works out the window manager's theme name and the desktop's name with its version. In each case
 * a classifier, themedWm or versionedDesktop, turns names from the environment into an enum value,
 * and a switch on it picks the source to read. The helpers in the unnamed namespace gather files,
 * variables and program output; the parsers after them work on text they are handed. A missing
 * piece travels as nullopt and becomes an empty string only in readWmTheme and readDesktopVersion,
 * which wmTheme and desktopVersion pass to context.once.
 */
#include "facts/desktopinfo.h"

#include <cstdlib>

#include "data/xml.h"
#include "facts/appearance.h"
#include "facts/context.h"
#include "facts/fields.h"
#include "facts/settings_files.h"
#include "facts/wm.h"
#include "sys/config.h"
#include "sys/spawn.h"
#include "sys/text.h"

namespace facts {

namespace {

// Settings files are a few KiB; one that is far larger is not used.
constexpr size_t kFileLimit = size_t{1} << 20;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = sys::lowerAscii(c);
  return out;
}

std::vector<std::string> configDirs() { return pathList(sys::envOrEmpty("XDG_CONFIG_DIRS"), "/etc/xdg"); }
std::vector<std::string> dataDirs() {
  return pathList(sys::envOrEmpty("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
}

// Copies name into a std::string first, since getenv needs a terminating null that a string_view
// does not promise. An unset variable gives nullopt, while one set to nothing gives an empty
// string; kwinTheme receives this function as its lookup.
std::optional<std::string> environment(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

std::optional<std::string> openboxFromFiles() {
  // Openbox loads the first rc.xml it finds, the user's first.
  std::vector<std::string> files;
  // With no config home the user's file is left out; joining an empty folder would otherwise yield
  // /openbox/rc.xml at the root of the file system.
  if (const std::string config = configHome(); !config.empty()) files.push_back(config + "/openbox/rc.xml");
  for (const std::string& dir : configDirs()) files.push_back(dir + "/openbox/rc.xml");
  for (const std::string& path : files) {
    // The first readable file ends the search even when it names no theme: the result is then
    // nothing, and later folders are not consulted.
    if (std::optional<std::string> text = readWholeFile(path, kFileLimit)) return openboxTheme(*text);
  }
  return std::nullopt;
}

std::optional<std::string> xfwm4FromFiles() {
  constexpr std::string_view channel = "/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml";
  std::vector<std::string> files;
  if (const std::string config = configHome(); !config.empty()) files.push_back(config + std::string(channel));
  for (const std::string& dir : configDirs()) files.push_back(dir + std::string(channel));
  // Unlike the Openbox search, a file that is readable but does not set the theme is passed over,
  // so a user's xfwm4.xml without /general/theme still lets a system folder's value through.
  for (const std::string& path : files) {
    std::optional<std::string> text = readWholeFile(path, kFileLimit);
    std::optional<std::string> theme = text ? xfconfValue(*text, "/general/theme") : std::nullopt;
    if (theme) return theme;
  }
  return std::nullopt;
}

std::optional<std::string> kwinFromFiles() {
  // KConfig's cascade: the last of $XDG_CONFIG_DIRS lowest, the user's file highest.
  std::vector<std::string> texts;
  const std::vector<std::string> dirs = configDirs();
  // Walks the folders backwards because kwinTheme wants the lowest priority first. With
  // XDG_CONFIG_DIRS=/a:/b the texts are /b/kwinrc, /a/kwinrc, then the user's file.
  for (auto dir = dirs.rbegin(); dir != dirs.rend(); ++dir) {
    if (std::optional<std::string> text = readWholeFile(*dir + "/kwinrc", kFileLimit)) texts.push_back(*text);
  }
  if (const std::string config = configHome(); !config.empty()) {
    if (std::optional<std::string> text = readWholeFile(config + "/kwinrc", kFileLimit)) texts.push_back(*text);
  }
  return kwinTheme(texts, environment);
}

std::string readWmTheme(Context& context) {
  std::optional<std::string> theme;
  switch (themedWm(wm(context), sys::envOrEmpty("XDG_CURRENT_DESKTOP"))) {
    case ThemedWm::openbox:
      theme = openboxFromFiles();
      break;
    case ThemedWm::xfwm4:
      theme = xfwm4FromFiles();
      break;
    case ThemedWm::kwin:
      theme = kwinFromFiles();
      break;
    case ThemedWm::gnome:
      // GNOME's theme needs no file search here, as the context already carries it among its GNOME
      // settings.
      theme = context.gnome().wmTheme;
      break;
    case ThemedWm::none:
      break;
  }
  return theme.value_or("");
}

// The first file of name under the data folders.
std::optional<std::string> dataFile(std::string_view name) {
  for (const std::string& dir : dataDirs()) {
    if (std::optional<std::string> text = readWholeFile(dir + "/" + std::string(name), kFileLimit)) return text;
  }
  return std::nullopt;
}

// The word that follows prefix at the start of answer's first line, when it begins with a digit.
std::optional<std::string> versionAfter(std::string_view answer, std::string_view prefix, std::string_view ends) {
  std::string_view line = sys::trimSpace(firstLine(answer));
  if (!line.starts_with(prefix)) return std::nullopt;
  line = line.substr(prefix.size());
  // When none of ends occurs, find_first_of returns npos and substr keeps the rest of the line:
  // "GNOME Shell 43.9" leaves "43.9".
  line = line.substr(0, line.find_first_of(ends));
  // The emptiness test must stay first, because line[0] on an empty view is undefined.
  if (line.empty() || line[0] < '0' || line[0] > '9') return std::nullopt;
  return std::string(line);
}

std::string readDesktopVersion(Context&) {
  const char* session = std::getenv("XDG_SESSION_DESKTOP");
  // A variable that is set but empty counts as unset here, so DESKTOP_SESSION still gets its turn.
  // The result may remain null, which is why it becomes "" before it is passed on as a
  // string_view.
  if (session == nullptr || *session == '\0') session = std::getenv("DESKTOP_SESSION");
  switch (versionedDesktop(sys::envOrEmpty("XDG_CURRENT_DESKTOP"), session == nullptr ? "" : session)) {
    case VersionedDesktop::gnome: {
      std::optional<std::string> xml = dataFile("gnome/gnome-version.xml");
      std::optional<std::string> version = xml ? gnomeVersion(*xml) : std::nullopt;
      // GNOME 43 and later ship no such file: the version is in gnome-shell alone (and on the session bus, which
      // this program does not speak), so it is asked, as whoami, uname and lspci are, within their time limit.
      if (!version) version = gnomeShellVersion(sys::captureOutput({"gnome-shell", "--version"}));
      return version ? "GNOME " + *version : "";
    }
    case VersionedDesktop::plasma:
      for (std::string_view file :
           {"xsessions/plasma.desktop", "wayland-sessions/plasmawayland.desktop", "wayland-sessions/plasma.desktop"}) {
        std::optional<std::string> text = dataFile(file);
        std::optional<std::string> version =
            text ? iniValue(*text, "Desktop Entry", "X-KDE-PluginInfo-Version") : std::nullopt;
        // A session file that is absent, or has no version or an empty one, moves the loop on to
        // the next file name. For each name only the copy in the first data folder that has it is
        // looked at.
        if (version && !version->empty()) return "KDE Plasma " + *version;
      }
      return "";
    case VersionedDesktop::xfce: {
      // Xfce keeps its version in its programs and libraries only.
      std::optional<std::string> version = xfceVersion(sys::captureOutput({"xfce4-session", "--version"}));
      return version ? "Xfce " + *version : "";
    }
    case VersionedDesktop::none:
      return "";
  }
  return "";
}

}  // namespace

std::optional<std::string> openboxTheme(std::string_view rcXml) {
  std::optional<data::xml::Element> root = data::xml::parse(rcXml);
  const data::xml::Element* theme = root ? root->child("theme") : nullptr;
  // theme and name point into root, so the text is copied out before root goes away. An empty name
  // element yields an empty string, not nullopt.
  const data::xml::Element* name = theme ? theme->child("name") : nullptr;
  if (name == nullptr) return std::nullopt;
  return std::string(sys::trimSpace(name->text));
}

// Descends one level of nested property elements for each part of path: "/general/theme" splits
// into "", "general" and "theme", the empty part is skipped, then general is sought below the
// channel and theme below general.
std::optional<std::string> xfconfValue(std::string_view channelXml, std::string_view path) {
  std::optional<data::xml::Element> root = data::xml::parse(channelXml);
  if (!root || root->name != "channel") return std::nullopt;
  const data::xml::Element* at = &*root;
  // Stays false for a path without parts, such as "/", so the channel element itself is never
  // taken for a property.
  bool found = false;
  sys::forEachSplit(path, '/', [&](std::string_view part) {
    if (part.empty() || at == nullptr) return;
    const data::xml::Element* next = nullptr;
    for (const data::xml::Element& c : at->children) {
      // The loop does not stop at a match, so the last of several properties with the same name is
      // used.
      if (c.name == "property" && c.attribute("name") == part) next = &c;
    }
    // A part that is not found leaves at null, and the remaining parts are then skipped.
    at = next;
    found = next != nullptr;
  });
  // Only a property of type string counts; one that merely groups others, or holds a number, gives
  // nothing.
  if (!found || at == nullptr || at->attribute("type") != "string") return std::nullopt;
  std::optional<std::string_view> value = at->attribute("value");
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::optional<std::string> kwinTheme(const std::vector<std::string>& kwinrc, const data::kconfig::Environment& env) {
  data::kconfig::Cascade config;
  // Order matters: the texts are applied from lowest to highest priority, so that the user's file
  // comes last.
  for (const std::string& text : kwinrc) config.apply(text, env);
  std::optional<std::string> theme = config.value("org.kde.kdecoration2", "theme");
  constexpr std::string_view aurorae = "__aurorae__svg__";
  // For example, "__aurorae__svg__Foo" becomes "Foo"; a name without the prefix is kept whole.
  if (theme && theme->starts_with(aurorae)) theme->erase(0, aurorae.size());
  return theme;
}

ThemedWm themedWm(std::string_view wm, std::string_view currentDesktop) {
  const std::string name = lower(wm);
  if (name == "openbox") return ThemedWm::openbox;
  if (name == "xfwm4") return ThemedWm::xfwm4;
  // A prefix test, so that names such as "kwin_x11" match too.
  if (name.starts_with("kwin")) return ThemedWm::kwin;
  if (name == "mutter" || name == "gnome shell" || name == "metacity") return ThemedWm::gnome;
  if (!name.empty()) return ThemedWm::none;
  ThemedWm found = ThemedWm::none;
  sys::forEachSplit(currentDesktop, ':', [&](std::string_view d) {
    // The split visits the remaining parts even after a match, so this test keeps the first one.
    // "ubuntu:GNOME" skips "ubuntu" and gives gnome; the comparison is case-sensitive here.
    if (found != ThemedWm::none) return;
    if (d == "GNOME") found = ThemedWm::gnome;
    if (d == "XFCE") found = ThemedWm::xfwm4;
    if (d == "KDE") found = ThemedWm::kwin;
  });
  return found;
}

std::optional<std::string> gnomeVersion(std::string_view xml) {
  std::optional<data::xml::Element> root = data::xml::parse(xml);
  if (!root || root->name != "gnome-version") return std::nullopt;
  auto part = [&](std::string_view name) -> std::string {
    const data::xml::Element* e = root->child(name);
    return e == nullptr ? std::string() : std::string(sys::trimSpace(e->text));
  };
  const std::string platform = part("platform"), minor = part("minor"), micro = part("micro");
  if (platform.empty() || minor.empty()) return std::nullopt;
  // Platform 3, minor 38 and micro 5 give "3.38.5"; without micro the result is "3.38".
  return platform + "." + minor + (micro.empty() ? "" : "." + micro);
}

std::optional<std::string> gnomeShellVersion(std::string_view answer) {
  return versionAfter(answer, "GNOME Shell ", " \t");
}

std::optional<std::string> xfceVersion(std::string_view answer) {
  std::string_view line = firstLine(answer);
  constexpr std::string_view desktop = "(Xfce ";
  const size_t at = line.find(desktop);
  if (!line.starts_with("xfce4-session ") || at == std::string_view::npos) return std::nullopt;
  // The npos test above must come before this substr, which would throw on it. For "xfce4-session
  // 4.18.1 (Xfce 4.18)" the slice starts at "(Xfce " and yields "4.18"; as it starts with a
  // parenthesis, trimming removes nothing in front and the offset used in the next check holds.
  std::optional<std::string> version = versionAfter(line.substr(at), desktop, ") \t");
  // Only a name closed by its parenthesis is taken.
  if (!version || !line.substr(at + desktop.size() + version->size()).starts_with(')')) return std::nullopt;
  return version;
}

VersionedDesktop versionedDesktop(std::string_view currentDesktop, std::string_view session) {
  VersionedDesktop found = VersionedDesktop::none;
  sys::forEachSplit(currentDesktop, ':', [&](std::string_view d) {
    if (found != VersionedDesktop::none) return;
    if (d == "GNOME") found = VersionedDesktop::gnome;
    if (d == "KDE") found = VersionedDesktop::plasma;
    if (d == "XFCE") found = VersionedDesktop::xfce;
  });
  // The session name is consulted only when currentDesktop is empty. A desktop that is set but
  // unknown stays none, whatever the session is called.
  if (found != VersionedDesktop::none || !currentDesktop.empty()) return found;
  const std::string name = lower(session);
  if (name.starts_with("gnome")) return VersionedDesktop::gnome;
  if (name.starts_with("plasma") || name.starts_with("kde")) return VersionedDesktop::plasma;
  if (name.starts_with("xfce")) return VersionedDesktop::xfce;
  return VersionedDesktop::none;
}

std::string wmTheme(Context& context) { return context.once("wmTheme", readWmTheme); }
std::string desktopVersion(Context& context) { return context.once("desktopVersion", readDesktopVersion); }

}  // namespace facts
