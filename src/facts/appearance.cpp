/*
 * Finds the theme, icons, font and cursor that KDE, GTK and X11 programs are set to use.
 * readAppearance gathers the raw texts of the settings files, the XSETTINGS, GNOME's settings and
 * the environment into AppearanceSources; parseAppearance works on those alone and builds one list
 * of toolkit and value pairs per setting. The order carries meaning throughout: files are added
 * from lowest to highest priority, except the cursor themes, where the first match wins, and the
 * values of the session's own toolkit lead each list. The functions at the end turn those lists
 * into the text shown.
 */
#include "facts/appearance.h"

#include <algorithm>
#include <cstdlib>

#include "facts/context.h"
#include "facts/settings_files.h"
#include "sys/config.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

// Settings files are a few hundred bytes; one that is far larger is not used.
constexpr size_t kSettingsLimit = size_t{1} << 20;

std::optional<std::string> readSettings(const std::string& path) { return readWholeFile(path, kSettingsLimit); }

// GKeyFile's blanks (g_ascii_isspace).
bool isKeyFileSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A value's escapes decoded as GKeyFile decodes a string; nothing for an escape it does not know.
std::optional<std::string> keyFileUnescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    // A backslash at the very end has nothing to escape, so the whole value is refused. Stepping i
    // here also consumes the escaped character, so the second of two backslashes does not start
    // another escape.
    if (++i == value.size()) return std::nullopt;
    const std::optional<char> decoded = sys::settingsEscape(value[i]);
    if (!decoded) return std::nullopt;
    out += *decoded;
  }
  return out;
}

std::optional<std::string> settingOf(const std::vector<std::pair<std::string, std::string>>& settings,
                                     std::string_view key) {
  // Searched from the back, so that the last assignment of a repeated key wins.
  for (auto it = settings.rbegin(); it != settings.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  return std::nullopt;
}

// Removes one pair of matching quotes; the size test keeps a lone quote from counting as both ends
// of a pair.
std::string_view unquoted(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Drops absent and empty values alike, so the lists hold only values worth showing and firstValue
// never picks an empty one over a later toolkit's.
void add(std::vector<ToolkitValue>& to, const char* toolkit, const std::optional<std::string>& value) {
  if (value && !value->empty()) to.push_back({toolkit, *value});
}

}  // namespace

// The last matching line wins, also when the section appears more than once. Lines that are not
// assignments are passed over, unlike in gtkSettings, where one bad line voids the file.
std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key) {
  std::optional<std::string> found;
  bool inSection = false;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    line = sys::trimSpace(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') return;
    if (line[0] == '[') {
      // The header must be exactly the name in brackets: for "General" that is 7 + 2 = 9
      // characters, so "[General][x]" does not match.
      inSection = line.size() == section.size() + 2 && line.back() == ']' && line.substr(1, section.size()) == section;
      return;
    }
    size_t eq = line.find('=');
    if (!inSection || eq == std::string_view::npos || sys::trimSpace(line.substr(0, eq)) != key) return;
    found = std::string(sys::trimSpace(line.substr(eq + 1)));
  });
  return found;
}

// Reads the file line by line as plain assignments, without following includes or style blocks.
// The last assignment of key wins, its quotes removed.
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

// Strict about the form of the file: a malformed line in any group, not just in [Settings], makes
// the result nothing. Repeated keys are all kept in file order, which settingOf relies on to find
// the last one.
std::optional<std::vector<std::pair<std::string, std::string>>> gtkSettings(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> settings;
  bool inGroup = false, inSettings = false, ok = true;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    if (!ok) return;
    // Only a carriage return is taken off the end of the line; other trailing blanks stay part of
    // the value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && isKeyFileSpace(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') return;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // After the closing bracket only spaces and tabs may follow.
      const std::string_view after = close == std::string_view::npos ? "" : line.substr(close + 1);
      if (close == std::string_view::npos || after.find_first_not_of(" \t") != std::string_view::npos) {
        ok = false;
        return;
      }
      inGroup = true;
      inSettings = line.substr(1, close - 1) == "Settings";
      return;
    }
    const size_t eq = line.find('=');
    // A line without "=", with nothing before it, or ahead of the first group header is an error
    // for the whole file.
    if (eq == std::string_view::npos || eq == 0 || !inGroup) {
      ok = false;
      return;
    }
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && isKeyFileSpace(key.back())) key.remove_suffix(1);
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && isKeyFileSpace(value.front())) value.remove_prefix(1);
    // A key with a bracket, such as "name[de]", is a translation for one locale and not the
    // setting itself.
    if (!inSettings || key.find('[') != std::string_view::npos) return;
    // An unknown escape costs only this one setting; the rest of the file still counts.
    if (std::optional<std::string> decoded = keyFileUnescape(value)) settings.emplace_back(key, std::move(*decoded));
  });
  if (!ok) return std::nullopt;
  return settings;
}

// Gives the first theme of the first Inherits line. "Inherits = Adwaita, hicolor" gives "Adwaita".
// A line with no name after the "=" gives an empty string, which the caller tells apart from
// nothing.
std::optional<std::string> xcursorInherits(std::string_view text) {
  std::optional<std::string> found;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    if (found || !line.starts_with("Inherits")) return;
    line = sys::trimChar(line.substr(8), ' ');
    // A longer key that merely begins with "Inherits" has other characters before its "=" and is
    // passed over here.
    if (line.empty() || line.front() != '=') return;
    auto apart = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; };
    size_t from = 1;
    while (from < line.size() && apart(line[from])) ++from;
    size_t to = from;
    while (to < line.size() && !apart(line[to])) ++to;
    found = std::string(line.substr(from, to - from));
  });
  return found;
}

// Shortens Qt's comma-separated font description to family and size: "Noto Sans,10,-1,5" gives
// "Noto Sans 10". Text without a comma is returned as it is, and without a usable size only the
// family is left.
std::string qtFont(std::string_view description) {
  size_t comma = description.find(',');
  if (comma == std::string_view::npos) return std::string(description);
  std::string_view family = sys::trimSpace(description.substr(0, comma));
  std::string_view rest = description.substr(comma + 1);
  std::string_view size = sys::trimSpace(rest.substr(0, rest.find(',')));
  auto isSize = [](std::string_view s) {
    return !s.empty() && s != "-1" && s.find_first_not_of("0123456789.") == std::string_view::npos;
  };
  if (isSize(size)) return std::string(family) + " " + std::string(size);
  // -1 points: the size is in pixels, the next field.
  const size_t next = rest.find(',');
  std::string_view pixels = next == std::string_view::npos ? "" : rest.substr(next + 1);
  pixels = sys::trimSpace(pixels.substr(0, pixels.find(',')));
  // "Noto Sans,-1,13,5" gives "Noto Sans 13px".
  if (size == "-1" && isSize(pixels)) return std::string(family) + " " + std::string(pixels) + "px";
  return std::string(family);
}

// Joins equal values into one entry, in the order they first appear: Adwaita for GTK3 and GTK4 and
// Breeze for KDE give "Adwaita [GTK3/GTK4], Breeze [KDE]".
std::string taggedValues(const std::vector<ToolkitValue>& values) {
  std::vector<std::pair<std::string, std::string>> groups;  // value, toolkits
  for (const ToolkitValue& v : values) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == v.value; });
    if (it == groups.end()) {
      groups.emplace_back(v.value, v.toolkit);
    } else if (it->second.find(v.toolkit) == std::string::npos) {
      // The test for a toolkit already listed is a substring search, so no tag may be part of
      // another; GTK2, GTK3, GTK4, KDE and X11 meet that.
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

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Each settings.ini parsed once; one that does not parse whole gives GTK nothing.
std::vector<Settings> parsedFiles(const std::vector<std::string>& files) {
  std::vector<Settings> parsed;
  for (const std::string& text : files) {
    if (std::optional<Settings> settings = gtkSettings(text)) parsed.push_back(std::move(*settings));
  }
  return parsed;
}

// Applies the texts in the order given, so the sources must list them from lowest to highest
// priority. The cursor theme comes from kcminputrc, the other three from kdeglobals.
Appearance kdeAppearance(const AppearanceSources& sources) {
  Appearance kde;
  data::kconfig::Cascade globals, input;
  for (const std::string& text : sources.kdeglobals) globals.apply(text, sources.environment);
  for (const std::string& text : sources.kcminputrc) input.apply(text, sources.environment);
  add(kde.theme, "KDE", globals.value("General", "widgetStyle"));
  add(kde.icons, "KDE", globals.value("Icons", "Theme"));
  if (std::optional<std::string> f = globals.value("General", "font")) add(kde.font, "KDE", qtFont(*f));
  add(kde.cursor, "KDE", input.value("Mouse", "cursorTheme"));
  return kde;
}

// For GTK3 and GTK4 the value comes from the XSETTINGS first, then from GNOME's settings if no
// manager runs, then from the settings.ini files. GTK2 has only the XSETTINGS and its gtkrc. GTK3
// is added first and so leads each list.
Appearance gtkAppearance(const AppearanceSources& sources) {
  // Each setting: its XSETTINGS name, GNOME's, and GTK's own.
  struct Setting {
    // Pointers to members let one loop handle all four settings: list is where the values go,
    // gnome where GNOME's is read.
    std::vector<ToolkitValue> Appearance::*list;
    const char* xsetting;
    const std::optional<std::string> GnomeInterface::*gnome;
    const char* gtk;
  };
  const Setting settings[] = {
      {&Appearance::theme, "Net/ThemeName", &GnomeInterface::gtkTheme, "gtk-theme-name"},
      {&Appearance::icons, "Net/IconThemeName", &GnomeInterface::iconTheme, "gtk-icon-theme-name"},
      {&Appearance::font, "Gtk/FontName", &GnomeInterface::fontName, "gtk-font-name"},
      {&Appearance::cursor, "Gtk/CursorThemeName", &GnomeInterface::cursorTheme, "gtk-cursor-theme-name"},
  };
  const std::vector<Settings> gtk3 = parsedFiles(sources.gtk3), gtk4 = parsedFiles(sources.gtk4);
  const std::pair<const char*, const std::vector<Settings>*> ini[] = {{"GTK3", &gtk3}, {"GTK4", &gtk4}};
  Appearance gtk;
  for (const Setting& s : settings) {
    const std::optional<std::string> managed = xsetting(sources.xsettings, s.xsetting);
    for (const auto& [toolkit, files] : ini) {
      // Where a manager runs it is what gives GTK GNOME's settings: what it leaves out is not dconf's.
      std::optional<std::string> value = managed;
      if (!value && !sources.xsettingsManager) value = sources.gnome.*s.gnome;
      // GTK reads every file, a later one's key over an earlier one's.
      for (size_t i = files->size(); i-- > 0 && !value;) value = settingOf((*files)[i], s.gtk);
      add(gtk.*s.list, toolkit, value);
    }
    add(gtk.*s.list, "GTK2", managed ? managed : gtkrcValue(sources.gtk2, s.gtk));
  }
  return gtk;
}

// The folders libXcursor looks for cursor themes in, a leading ~ for the home.
std::vector<std::string> cursorPath(const std::string& home) {
  std::string_view path = sys::envOrEmpty("XCURSOR_PATH");
  // Used when the variable is unset or empty.
  if (path.empty()) path = "~/.icons:/usr/share/icons:/usr/share/pixmaps";
  std::vector<std::string> dirs;
  sys::forEachSplit(path, ':', [&](std::string_view dir) {
    // Without a known home, a folder under ~ is left out rather than turned into a path from the
    // root.
    if (dir.empty() || (dir.front() == '~' && home.empty())) return;
    dirs.push_back(dir.front() == '~' ? home + std::string(dir.substr(1)) : std::string(dir));
  });
  return dirs;
}

}  // namespace

Appearance parseAppearance(const AppearanceSources& sources) {
  Appearance kde = kdeAppearance(sources), gtk = gtkAppearance(sources);
  // Only the chosen side is moved from; second must be picked by the same condition so that it
  // names the other, still intact one.
  Appearance all = std::move(sources.kdeFirst ? kde : gtk);
  const Appearance& second = sources.kdeFirst ? gtk : kde;
  for (auto [to, from] : {std::pair{&all.theme, &second.theme},
                          {&all.icons, &second.icons},
                          {&all.font, &second.font},
                          {&all.cursor, &second.cursor}}) {
    to->insert(to->end(), from->begin(), from->end());
  }
  // libXcursor takes the first default/index.theme of its path with an Inherits line, an empty one too.
  for (const std::string& text : sources.xcursor) {
    if (std::optional<std::string> inherited = xcursorInherits(text)) {
      // add drops an empty name, but the search ends here all the same, so later folders cannot
      // supply one.
      add(all.cursor, "X11", inherited);
      break;
    }
  }
  return all;
}

// Collects what parseAppearance needs; all reading of files and environment for it happens here.
Appearance readAppearance(Context& context) {
  const std::string home = sys::getHome();
  const std::string config = configHome();
  const std::vector<std::string> configDirs = pathList(sys::envOrEmpty("XDG_CONFIG_DIRS"), "/etc/xdg");
  AppearanceSources sources;
  // Files that cannot be read leave no entry, so a position in a list says nothing about the
  // folder, only about priority.
  auto addFile = [](std::vector<std::string>& to, const std::string& path) {
    if (std::optional<std::string> text = readSettings(path)) to.push_back(std::move(*text));
  };
  // GTK's order, each file over the ones before it: its data and configuration folders, every
  // $XDG_CONFIG_DIRS folder as listed, then the user's.
  for (const auto& [version, to] : {std::pair{"gtk-3.0", &sources.gtk3}, {"gtk-4.0", &sources.gtk4}}) {
    addFile(*to, std::string("/usr/share/") + version + "/settings.ini");
    addFile(*to, std::string("/etc/") + version + "/settings.ini");
    for (const std::string& dir : configDirs) addFile(*to, dir + "/" + version + "/settings.ini");
    if (!config.empty()) addFile(*to, config + "/" + version + "/settings.ini");
  }
  // KConfig's cascade: the last of $XDG_CONFIG_DIRS lowest, the user's file highest.
  for (const auto& [name, to] : {std::pair{"/kdeglobals", &sources.kdeglobals}, {"/kcminputrc", &sources.kcminputrc}}) {
    // With $XDG_CONFIG_DIRS set to "/a:/b" the order is /b, /a, then the user's file.
    for (auto dir = configDirs.rbegin(); dir != configDirs.rend(); ++dir) addFile(*to, *dir + name);
    if (!config.empty()) addFile(*to, config + name);
  }
  if (!home.empty()) {
    sources.gtk2 = readSettings(home + "/.gtkrc-2.0").value_or("");
  }
  for (const std::string& dir : cursorPath(home)) addFile(sources.xcursor, dir + "/default/index.theme");
  sources.xsettings = context.x11().settings;
  sources.xsettingsManager = context.x11().xsettingsManager;
  // The variable is a list, as in "ubuntu:KDE"; one KDE entry anywhere in it is enough.
  sys::forEachSplit(sys::envOrEmpty("XDG_CURRENT_DESKTOP"), ':',
                    [&](std::string_view d) { sources.kdeFirst = sources.kdeFirst || d == "KDE"; });
  sources.gnome = context.gnome();
  // Tells an unset variable, which gives nothing, from one set to an empty string. The copy of
  // name supplies the terminating null that getenv needs and a string_view may lack.
  sources.environment = [](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
  return parseAppearance(sources);
}

// Only the theme is shown for every toolkit; the other three show the first value of their list,
// which is the session's own toolkit's when it has one.
std::string theme(Context& context) { return taggedValues(context.appearance().theme); }
std::string icons(Context& context) { return firstValue(context.appearance().icons); }
std::string font(Context& context) { return firstValue(context.appearance().font); }
std::string cursor(Context& context) { return firstValue(context.appearance().cursor); }

}  // namespace facts
