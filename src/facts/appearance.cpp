#include "facts/appearance.h"

#include <algorithm>

#include "facts/common.h"
#include "facts/context.h"
#include "sys/config.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

// Settings files are a few hundred bytes; one that is far larger is not read further.
constexpr size_t kSettingsLimit = size_t{1} << 20;

std::string readSettings(const std::string& path) {
  if (path.empty()) return {};
  return sys::readKernelFile(path, kSettingsLimit).value_or("");
}

std::string_view unquoted(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

void add(std::vector<ToolkitValue>& to, const char* toolkit, const std::optional<std::string>& value) {
  if (value && !value->empty()) to.push_back({toolkit, *value});
}

}  // namespace

std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key) {
  std::optional<std::string> found;
  bool inSection = false;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    line = sys::trimSpace(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') return;
    if (line[0] == '[') {
      inSection = line.size() == section.size() + 2 && line.back() == ']' && line.substr(1, section.size()) == section;
      return;
    }
    size_t eq = line.find('=');
    if (!inSection || eq == std::string_view::npos || sys::trimSpace(line.substr(0, eq)) != key) return;
    found = std::string(sys::trimSpace(line.substr(eq + 1)));
  });
  return found;
}

std::optional<std::string> gtkrcValue(std::string_view text, std::string_view key) {
  std::optional<std::string> found;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    line = sys::trimSpace(line);
    size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string_view::npos || sys::trimSpace(line.substr(0, eq)) != key) {
      return;
    }
    found = std::string(unquoted(sys::trimSpace(line.substr(eq + 1))));
  });
  return found;
}

std::string qtFont(std::string_view description) {
  size_t comma = description.find(',');
  if (comma == std::string_view::npos) return std::string(description);
  std::string_view family = sys::trimSpace(description.substr(0, comma));
  std::string_view rest = description.substr(comma + 1);
  std::string_view size = sys::trimSpace(rest.substr(0, rest.find(',')));
  if (size.empty() || size.find_first_not_of("0123456789.") != std::string_view::npos) return std::string(family);
  return std::string(family) + " " + std::string(size);
}

std::string taggedValues(const std::vector<ToolkitValue>& values) {
  std::vector<std::pair<std::string, std::string>> groups;  // value, toolkits
  for (const ToolkitValue& v : values) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == v.value; });
    if (it == groups.end()) {
      groups.emplace_back(v.value, v.toolkit);
    } else if (it->second.find(v.toolkit) == std::string::npos) {
      it->second += "/" + v.toolkit;
    }
  }
  std::vector<std::string> shown;
  shown.reserve(groups.size());
  for (const auto& [value, toolkits] : groups)
    shown.push_back(std::string(value).append(" [").append(toolkits).append("]"));
  return sys::join(shown, ", ");
}

std::string firstValue(const std::vector<ToolkitValue>& values) { return values.empty() ? "" : values.front().value; }

Appearance parseAppearance(std::string_view gtk3, std::string_view gtk4, std::string_view gtk2,
                           std::string_view kdeglobals, std::string_view kcminputrc, std::string_view xcursor,
                           bool kdeFirst) {
  Appearance kde;
  add(kde.theme, "KDE", iniValue(kdeglobals, "General", "widgetStyle"));
  add(kde.icons, "KDE", iniValue(kdeglobals, "Icons", "Theme"));
  if (std::optional<std::string> f = iniValue(kdeglobals, "General", "font")) add(kde.font, "KDE", qtFont(*f));
  add(kde.cursor, "KDE", iniValue(kcminputrc, "Mouse", "cursorTheme"));

  Appearance gtk;
  const std::pair<const char*, std::string_view> ini[] = {{"GTK3", gtk3}, {"GTK4", gtk4}};
  for (const auto& [toolkit, text] : ini) {
    add(gtk.theme, toolkit, iniValue(text, "Settings", "gtk-theme-name"));
    add(gtk.icons, toolkit, iniValue(text, "Settings", "gtk-icon-theme-name"));
    add(gtk.font, toolkit, iniValue(text, "Settings", "gtk-font-name"));
    add(gtk.cursor, toolkit, iniValue(text, "Settings", "gtk-cursor-theme-name"));
  }
  add(gtk.theme, "GTK2", gtkrcValue(gtk2, "gtk-theme-name"));
  add(gtk.icons, "GTK2", gtkrcValue(gtk2, "gtk-icon-theme-name"));
  add(gtk.font, "GTK2", gtkrcValue(gtk2, "gtk-font-name"));
  add(gtk.cursor, "GTK2", gtkrcValue(gtk2, "gtk-cursor-theme-name"));

  Appearance all = kdeFirst ? kde : gtk;
  const Appearance& second = kdeFirst ? gtk : kde;
  for (auto [to, from] : {std::pair{&all.theme, &second.theme},
                          {&all.icons, &second.icons},
                          {&all.font, &second.font},
                          {&all.cursor, &second.cursor}}) {
    to->insert(to->end(), from->begin(), from->end());
  }
  add(all.cursor, "X11", iniValue(xcursor, "Icon Theme", "Inherits"));
  return all;
}

Appearance readAppearance() {
  const std::string home = sys::getHome();
  std::string config(sys::envOrEmpty("XDG_CONFIG_HOME"));
  if (config.empty() && !home.empty()) config = home + "/.config";
  auto inConfig = [&](const char* name) { return config.empty() ? std::string() : readSettings(config + name); };
  auto inHome = [&](const char* name) { return home.empty() ? std::string() : readSettings(home + name); };
  std::string desktop(sys::envOrEmpty("XDG_CURRENT_DESKTOP"));
  bool kdeFirst = false;
  sys::forEachSplit(desktop, ':', [&](std::string_view d) { kdeFirst = kdeFirst || d == "KDE"; });
  return parseAppearance(inConfig("/gtk-3.0/settings.ini"), inConfig("/gtk-4.0/settings.ini"), inHome("/.gtkrc-2.0"),
                         inConfig("/kdeglobals"), inConfig("/kcminputrc"), inHome("/.icons/default/index.theme"),
                         kdeFirst);
}

std::string theme(Context& context) { return taggedValues(context.appearance().theme); }
std::string icons(Context& context) { return firstValue(context.appearance().icons); }
std::string font(Context& context) { return firstValue(context.appearance().font); }
std::string cursor(Context& context) { return firstValue(context.appearance().cursor); }

}  // namespace facts
