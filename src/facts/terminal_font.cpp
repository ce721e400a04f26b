/*
 * Works out the font of the terminal that findSessionTerminal found, from that terminal's own
 * command line, environment and settings files. terminalFont reads the first two from /proc, picks
 * a function by the terminal's FontFrom and turns the resulting FontSetting into text. Small
 * parsers, one for each notation, fill in a FontSetting whose unset fields mean that the source
 * did not say. For kitty, foot and alacritty the layers run from the default through the settings
 * files to the command line, laid on with FontSetting::over, so the order of those calls is the
 * order of precedence.
 */
#include "facts/terminal_font.h"

#include <yaml.h>

#include <memory>

#include "data/kconfig.h"
#include "facts/appearance.h"
#include "facts/context.h"
#include "facts/desktopinfo.h"
#include "facts/fields.h"
#include "facts/gnome.h"
#include "facts/settings_files.h"
#include "facts/terminal_emulator.h"
#include "facts/virt.h"
#include "facts/x11.h"
#include "sys/config.h"
#include "sys/text.h"

namespace facts {

namespace {

// Settings files are small; one past this is not the terminal's.
constexpr size_t kSettingsLimit = size_t{1} << 20;
constexpr size_t kCmdlineLimit = size_t{1} << 16;
constexpr size_t kEnvironLimit = size_t{1} << 20;

std::optional<std::string> settingsFile(const std::string& path) { return readWholeFile(path, kSettingsLimit); }

/// The first of files that can be read: a terminal takes its one settings file from the first place that has it.
std::optional<std::string> firstSettingsFile(const std::vector<std::string>& files) {
  // A file that reads as empty text still ends the search; just one that cannot be read whole
  // passes it on to the next place.
  for (const std::string& f : files) {
    if (std::optional<std::string> text = settingsFile(f)) return text;
  }
  return std::nullopt;
}

/// The value after "--name=" or after "--name" / "-n" as the next argument, moving i past it.
std::optional<std::string> optionValue(const std::vector<std::string>& args, size_t& i, std::string_view shortName,
                                       std::string_view longName) {
  const std::string& a = args[i];
  // Moving i leaves the caller's loop on the value, so that it is not taken for the next option or
  // for the program to run. A name that is the last argument has no value and gives nothing.
  if ((a == shortName || a == longName) && i + 1 < args.size()) return args[++i];
  // The '=' must follow the name at once, so "--config-file=x" does not pass for "--config". The
  // size test comes first because it keeps the index inside the text.
  if (!longName.empty() && a.starts_with(longName) && a.size() > longName.size() && a[longName.size()] == '=')
    return a.substr(longName.size() + 1);
  return std::nullopt;
}

/// "key value" of a kitty.conf line, the key alone when it has no value.
std::pair<std::string_view, std::string_view> kittyLine(std::string_view line) {
  // The cut is at the first blank, so a value keeps its inner ones: "font_family Fira Code" gives
  // "font_family" and "Fira Code".
  line = sys::trimBlanks(line);
  const size_t blank = line.find_first_of(" \t");
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), sys::trimBlanks(line.substr(blank))};
}

void kittySetting(FontSetting& font, std::string_view key, std::string_view value) {
  // A key without a value leaves an earlier setting as it is.
  if (value.empty()) return;
  if (key == "font_family") font.family = std::string(value);
  if (key == "font_size") font.size = std::string(value);
}

/// Whether an X resource specification ("XTerm*vt100.faceName") names name for a program of instance and class.
bool resourceFor(std::string_view spec, std::string_view instance, std::string_view className, std::string_view name) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // i runs one past the end so that the last component is closed like the others. Neighbouring
  // separators make no empty parts: "XTerm*vt100.faceName" gives XTerm, vt100 and faceName.
  for (size_t i = 0; i <= spec.size(); ++i) {
    if (i == spec.size() || spec[i] == '.' || spec[i] == '*') {
      if (i > start) parts.push_back(spec.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last component must be the resource itself. Having at least one part also means that spec
  // is not empty, which spec.front() below relies on.
  if (parts.empty() || parts.back() != name) return false;
  parts.pop_back();
  // Loose from the start ("*faceName") or bound to the program; between, the program's own widget alone.
  const bool loose = spec.front() == '*' || spec.front() == '?';
  // For xterm, "*vt100.faceName" passes as loose and "XTerm*vt100.faceName" as bound to the
  // program, while "vt100.faceName" fails on its first part and "XTerm*menu.faceName" on the
  // foreign widget.
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view p = parts[i];
    const bool program = p == instance || p == className || p == "?";
    if (!(program || p == "vt100" || p == "VT100")) return false;
    if (i == 0 && !loose && !program) return false;
  }
  return true;
}

// "12.0" and "12." become "12"; "11.25", "12.50" and "10" stay as they are.
std::string withoutZeroFraction(std::string size) {
  const size_t dot = size.find('.');
  if (dot != std::string::npos && size.find_first_not_of('0', dot + 1) == std::string::npos) size.resize(dot);
  return size;
}

}  // namespace

// A field that other leaves unset keeps its value here, so a settings file that names just a
// family still shows the default's size.
void FontSetting::over(const FontSetting& other) {
  if (other.family) family = other.family;
  if (other.size) size = other.size;
}

// The family decides whether there is text at all: a size without a family gives empty text.
std::string fontText(const FontSetting& font) {
  if (!font.family || font.family->empty()) return {};
  if (!font.size || font.size->empty()) return *font.family;
  return *font.family + " " + withoutZeroFraction(*font.size);
}

std::vector<std::string> commandArguments(std::string_view cmdline) {
  std::vector<std::string> args;
  // The kernel ends the last argument with a NUL too; left in place, it would be split into one
  // empty argument too many.
  if (!cmdline.empty() && cmdline.back() == '\0') cmdline.remove_suffix(1);
  if (cmdline.empty()) return args;
  sys::forEachSplit(cmdline, '\0', [&](std::string_view a) { args.emplace_back(a); });
  return args;
}

FontSetting kittyConfig(std::string_view text) {
  FontSetting font;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    if (sys::trimBlanks(line).starts_with('#')) return;
    const auto [key, value] = kittyLine(line);
    // kittySetting passes over keys other than the two font ones, and a repeated key ends with its
    // last value.
    kittySetting(font, key, value);
  });
  return font;
}

FontSetting kittyArguments(const std::vector<std::string>& arguments, std::vector<std::string>& configFiles) {
  FontSetting font;
  // Argument 0 is the program's own name, so the options start at 1, here and in the other loops
  // over arguments.
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (std::optional<std::string> o = optionValue(arguments, i, "-o", "--override")) {
      const size_t eq = o->find('=');
      if (eq != std::string::npos) {
        // The first '=' divides key from value, so the value may hold more of them. An override
        // without one is dropped.
        kittySetting(font, sys::trimBlanks(std::string_view(*o).substr(0, eq)),
                     sys::trimBlanks(std::string_view(*o).substr(eq + 1)));
      }
    } else if (std::optional<std::string> c = optionValue(arguments, i, "-c", "--config")) {
      // The order of the command line is kept, as kittyFont lays the files over one another in it.
      configFiles.push_back(*c);
    } else if (!arguments[i].starts_with('-')) {
      break;  // the program kitty runs, and its own arguments
    }
  }
  return font;
}

std::vector<std::optional<std::string>> xResources(std::string_view text, std::string_view instance,
                                                   std::string_view className,
                                                   const std::vector<std::string_view>& names) {
  // values runs parallel to names: entry i belongs to names[i] and stays unset when no line
  // matches it. Callers pick their values by that position, even when text is empty.
  std::vector<std::optional<std::string>> values(names.size());
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    line = sys::trimBlanks(line);
    if (line.empty() || line.front() == '!' || line.front() == '#') return;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view spec = sys::trimBlanks(line.substr(0, colon));
    for (size_t i = 0; i < names.size(); ++i) {
      // A later match overwrites an earlier one, so the order in which xResourceText joins its
      // sources decides which of them wins.
      if (resourceFor(spec, instance, className, names[i]))
        values[i] = std::string(sys::trimBlanks(line.substr(colon + 1)));
    }
  });
  return values;
}

FontSetting fontconfigPattern(std::string_view pattern) {
  // What follows a comma is a further font to fall back on; the first alone is shown. Without a
  // comma, find gives npos and substr keeps the whole text.
  pattern = sys::trimBlanks(pattern.substr(0, pattern.find(',')));
  // Left in place, "xft" would be taken for the family, since the family ends at the first colon.
  if (pattern.starts_with("xft:")) pattern.remove_prefix(4);
  FontSetting font;
  const size_t colon = pattern.find(':');
  std::string_view family = pattern.substr(0, colon);
  // "Hack-10": the size after the last unescaped '-'.
  const size_t dash = family.rfind('-');
  // Digits and dots alone must follow the dash: "Hack-10" gives Hack and 10, while "Noto-Mono"
  // stays a family. The test of dash > 0 guards the look at the character before it.
  if (dash != std::string_view::npos && dash > 0 && family[dash - 1] != '\\' &&
      family.substr(dash + 1).find_first_not_of("0123456789.") == std::string_view::npos && dash + 1 < family.size()) {
    font.size = std::string(family.substr(dash + 1));
    family = family.substr(0, dash);
  }
  if (!sys::trimBlanks(family).empty()) font.family = std::string(sys::trimBlanks(family));
  if (colon == std::string_view::npos) return font;
  // Properties are read after the dash form, so "Hack-10:size=12" ends with 12. A bare "size="
  // changes nothing.
  sys::forEachSplit(pattern.substr(colon + 1), ':', [&](std::string_view property) {
    if (property.starts_with("size=") && property.size() > 5) font.size = std::string(property.substr(5));
  });
  return font;
}

FontSetting xtermFont(const std::vector<std::optional<std::string>>& resources,
                      const std::vector<std::string>& arguments) {
  // The positions are those of the names terminalFont passes to xResources: faceName, faceSize,
  // font. A shorter list leaves the rest unset.
  std::optional<std::string> faceName = !resources.empty() ? resources[0] : std::nullopt;
  std::optional<std::string> faceSize = resources.size() > 1 ? resources[1] : std::nullopt;
  std::optional<std::string> core = resources.size() > 2 ? resources[2] : std::nullopt;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "-e") break;  // the program xterm runs
    // The options read below all take a value, so the last argument cannot be one of them.
    if (i + 1 >= arguments.size()) break;
    if (a == "-fa") {
      faceName = arguments[++i];
    } else if (a == "-fs") {
      faceSize = arguments[++i];
    } else if (a == "-fn" || a == "-font") {
      core = arguments[++i];
    }
  }
  // A face name wins over a core font, wherever the two were set: with a faceName resource, "-fn"
  // on the command line does not change the result.
  if (faceName && !faceName->empty()) {
    FontSetting font = fontconfigPattern(*faceName);
    // A size inside the pattern goes before faceSize: "Hack:size=9" keeps 9 even with a faceSize
    // of 11, and plain "Hack" would take the 11.
    if (!font.size) font.size = faceSize.value_or("8");
    return font;
  }
  // A core font is shown by its name alone, so the size stays unset.
  return FontSetting{core.value_or("fixed"), std::nullopt};
}

FontSetting footConfig(std::string_view text) {
  FontSetting font;
  // Lines above the first section header count as part of [main], hence the start with true.
  bool main = true;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    line = sys::trimBlanks(line);
    if (line.starts_with('[')) {
      main = line == "[main]";
      return;
    }
    if (!main || line.starts_with('#')) return;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || sys::trimBlanks(line.substr(0, eq)) != "font") return;
    // The whole setting is replaced, not laid over: after "font=Hack:size=9", a later "font=Hack"
    // leaves no size.
    font = fontconfigPattern(sys::trimBlanks(line.substr(eq + 1)));
  });
  return font;
}

FontSetting footArguments(const std::vector<std::string>& arguments, std::optional<std::string>& configFile) {
  FontSetting font;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (std::optional<std::string> f = optionValue(arguments, i, "-f", "--font")) {
      font = fontconfigPattern(*f);
    } else if (std::optional<std::string> c = optionValue(arguments, i, "-c", "--config")) {
      // foot gets one settings file, so a repeated option replaces the path, unlike kitty's list.
      configFile = *c;
    } else if (!arguments[i].starts_with('-')) {
      break;
    }
  }
  return font;
}

FontSetting pangoFont(std::string_view description) {
  description = sys::trimBlanks(description);
  FontSetting font;
  const size_t blank = description.rfind(' ');
  if (blank != std::string_view::npos) {
    const std::string_view size = description.substr(blank + 1);
    // "DejaVu Sans Mono 12" is cut at its last blank into the family and 12. In "Monospace Bold"
    // the last word is no number, so the text stays whole as the family.
    if (!size.empty() && size.find_first_not_of("0123456789.") == std::string_view::npos) {
      font.size = std::string(size);
      description = sys::trimBlanks(description.substr(0, blank));
    }
  }
  if (!description.empty()) font.family = std::string(description);
  return font;
}

FontSetting alacrittyConfig(std::string_view text) {
  FontSetting font;
  yaml_parser_t parser;
  if (yaml_parser_initialize(&parser) == 0) return font;
  // Frees the parser on each way out from here, the return inside the list loop included.
  const std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> owner(&parser, yaml_parser_delete);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // The path of mapping keys down to the scalar being read; a mapping's scalar alternates key and value.
  std::vector<std::string> path;
  // Holds one entry for each open mapping: true when its next scalar is a key, false when it is
  // that key's value.
  std::vector<bool> expectingKey;
  // The cap bounds the work on a very long text. A parse error ends the reading as well, and what
  // was found before it is kept.
  for (int events = 0; events < 100000; ++events) {
    yaml_event_t event;
    if (yaml_parser_parse(&parser, &event) == 0) break;
    const yaml_event_type_t type = event.type;
    const bool inMapping = !expectingKey.empty();
    if (type == YAML_MAPPING_START_EVENT) {
      expectingKey.push_back(true);
    } else if (type == YAML_MAPPING_END_EVENT) {
      if (inMapping) expectingKey.pop_back();
      if (!path.empty() && path.size() > expectingKey.size()) path.pop_back();
      // The mapping just closed was the value of a key in the outer one, so the outer one expects
      // a key next.
      if (!expectingKey.empty()) expectingKey.back() = true;
    } else if (type == YAML_SCALAR_EVENT && inMapping) {
      const std::string value(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
      if (expectingKey.back()) {
        // Cuts path back to the enclosing keys before the new one is added. Once the mapping under
        // "normal" is closed, path is font, normal; the key "size" makes it font, size.
        path.resize(expectingKey.size() - 1);
        path.push_back(value);
        expectingKey.back() = false;
      } else {
        // The whole path is compared, so the family under font.bold is not mistaken for the normal
        // one.
        if (path == std::vector<std::string>{"font", "normal", "family"}) font.family = value;
        if (path == std::vector<std::string>{"font", "size"}) font.size = value;
        expectingKey.back() = true;
      }
    } else if (type == YAML_SEQUENCE_START_EVENT || type == YAML_ALIAS_EVENT) {
      // Lists and aliases hold no font; a list is passed over whole.
      int depth = type == YAML_SEQUENCE_START_EVENT ? 1 : 0;
      // Freed here because the continue below skips the shared yaml_event_delete.
      yaml_event_delete(&event);
      // depth counts lists and mappings alike, so mappings inside the list leave path and
      // expectingKey untouched. The events passed over count towards the same cap.
      while (depth > 0 && events++ < 100000) {
        if (yaml_parser_parse(&parser, &event) == 0) return font;
        if (event.type == YAML_SEQUENCE_START_EVENT || event.type == YAML_MAPPING_START_EVENT) ++depth;
        if (event.type == YAML_SEQUENCE_END_EVENT || event.type == YAML_MAPPING_END_EVENT) --depth;
        yaml_event_delete(&event);
      }
      // The list or alias stood as a value, so a key comes next; without this the following key
      // would be read as a value.
      if (inMapping) expectingKey.back() = true;
      continue;
    }
    const bool end = type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&event);
    if (end) break;
  }
  return font;
}

namespace {

/// The environment the terminal itself was started with, where its settings files are found (a shell inside it
/// may have another HOME, after su or where the terminal sets its own); the program's own where it cannot be read.
class TerminalEnvironment {
 public:
  explicit TerminalEnvironment(std::optional<std::string> environ) : environ_(std::move(environ)) {
    // One without a home (a process that cleared its environment) tells nothing of where its files are.
    if (environ_ && !environValue(*environ_, "HOME")) environ_.reset();
  }
  std::string get(std::string_view name) const {
    // The copy gives envOrEmpty the NUL-ended name that a string_view need not have.
    if (!environ_) return std::string(sys::envOrEmpty(std::string(name).c_str()));
    // Unset and empty look the same to callers, which take both as a reason to use their fallback.
    return std::string(environValue(*environ_, name).value_or(""));
  }
  /// $XDG_CONFIG_HOME, else ~/.config; empty when neither can be told.
  std::string configHome() const {
    // The same rule as the free configHome, but asked of the terminal's environment, which may
    // name other folders.
    std::string config = get("XDG_CONFIG_HOME");
    if (!config.empty()) return config;
    const std::string home = get("HOME");
    return home.empty() ? std::string() : home + "/.config";
  }

 private:
  std::optional<std::string> environ_;
};

/// kitty's font: its default, its config files (those of the command line, else kitty.conf of
/// $KITTY_CONFIG_DIRECTORY or the config home), then the command line's overrides.
FontSetting kittyFont(const std::vector<std::string>& arguments, const TerminalEnvironment& env) {
  FontSetting font{"monospace", "11"};
  std::vector<std::string> files;
  // The command line is read first because it names the config files, yet its overrides are laid
  // on last.
  const FontSetting overrides = kittyArguments(arguments, files);
  if (files.empty()) {
    const std::string dir = env.get("KITTY_CONFIG_DIRECTORY");
    files.push_back(!dir.empty() ? std::string(dir) + "/kitty.conf" : env.configHome() + "/kitty/kitty.conf");
  }
  for (const std::string& f : files) {
    // "NONE" asks for no settings file. It still fills the list, so the usual kitty.conf is not
    // read either.
    if (f == "NONE") continue;
    // Files are laid over one another, so a later one wins and one that cannot be read is passed
    // over.
    if (std::optional<std::string> text = settingsFile(f)) font.over(kittyConfig(*text));
  }
  font.over(overrides);
  return font;
}

/// The X resources a client of $DISPLAY reads: the server's RESOURCE_MANAGER, else ~/.Xdefaults, over the
/// program's app-defaults file.
std::string xResourceText(Context& context, std::string_view className, const TerminalEnvironment& env) {
  std::string text = settingsFile("/etc/X11/app-defaults/" + std::string(className)).value_or("");
  // Keeps a last line without a line end from running into the first line of what follows.
  text += "\n";
  if (!sys::envOrEmpty("DISPLAY").empty() && context.x11().resources) {
    text += *context.x11().resources;
  } else if (const std::string home = env.get("HOME"); !home.empty()) {
    text += settingsFile(std::string(home) + "/.Xdefaults").value_or("");
  }
  return text;
}

FontSetting footFont(const std::vector<std::string>& arguments, const TerminalEnvironment& env) {
  FontSetting font{"monospace", "8"};
  std::optional<std::string> file;
  const FontSetting overrides = footArguments(arguments, file);
  std::vector<std::string> files;
  if (file) {
    files.push_back(*file);
  } else {
    files.push_back(env.configHome() + "/foot/foot.ini");
    for (const std::string& dir : pathList(env.get("XDG_CONFIG_DIRS"), "/etc/xdg"))
      files.push_back(dir + "/foot/foot.ini");
  }
  // The first readable file is used alone: a foot.ini in the config home hides the one in
  // /etc/xdg, even if it sets no font.
  if (std::optional<std::string> text = firstSettingsFile(files)) font.over(footConfig(*text));
  font.over(overrides);
  return font;
}

FontSetting alacrittyFont(const std::vector<std::string>& arguments, const TerminalEnvironment& env) {
  FontSetting font{"monospace", "11.25"};
  std::optional<std::string> file;
  FontSetting overrides;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (std::optional<std::string> c = optionValue(arguments, i, "", "--config-file")) {
      file = *c;
    } else if (std::optional<std::string> o = optionValue(arguments, i, "-o", "--option")) {
      // "font.size=11": a key path and its YAML value.
      const size_t eq = o->find('=');
      if (eq == std::string::npos) continue;
      std::string yaml;
      std::string_view key = std::string_view(*o).substr(0, eq);
      int depth = 0;
      sys::forEachSplit(key, '.', [&](std::string_view part) {
        yaml.append(static_cast<size_t>(depth) * 2, ' ');
        yaml.append(part);
        yaml += ":\n";
        ++depth;
      });
      // For "font.size=11" the loop has written "font:" and, on the next line two blanks in,
      // "size:". The last line end is now swapped for a blank and the value, so the line reads
      // "size: 11" and the text parses like a settings file.
      yaml.pop_back();
      yaml += ' ';
      yaml.append(*o, eq + 1);
      yaml += '\n';
      // Repeated options add up: one may set the family and another the size, and a later one wins
      // over an earlier one for the same field.
      overrides.over(alacrittyConfig(yaml));
    } else if (arguments[i] == "-e" || arguments[i] == "--command") {
      break;
    }
  }
  std::vector<std::string> files;
  if (file) {
    files.push_back(*file);
  } else {
    // The order is that of the search, as firstSettingsFile stops at the first one it can read.
    files = {env.configHome() + "/alacritty/alacritty.yml", env.configHome() + "/alacritty.yml"};
    if (const std::string home = env.get("HOME"); !home.empty()) files.push_back(std::string(home) + "/.alacritty.yml");
  }
  if (std::optional<std::string> text = firstSettingsFile(files)) font.over(alacrittyConfig(*text));
  font.over(overrides);
  return font;
}

/// Konsole's font: Font= of the profile the command line (--profile) or konsolerc's DefaultProfile names,
/// found under $XDG_DATA_HOME, then $XDG_DATA_DIRS, konsole/; else the fixed font of kdeglobals.
FontSetting konsoleFont(const std::vector<std::string>& arguments, const TerminalEnvironment& env) {
  // Variables named in the settings are looked up in the terminal's environment, and an empty one
  // counts as unset.
  const data::kconfig::Environment expand = [&env](std::string_view name) -> std::optional<std::string> {
    std::string v = env.get(name);
    if (v.empty()) return std::nullopt;
    return v;
  };
  std::optional<std::string> profile;
  for (size_t i = 1; i < arguments.size(); ++i) {
    // The loop runs to the end, so the last --profile wins.
    if (std::optional<std::string> p = optionValue(arguments, i, "", "--profile")) profile = *p;
  }
  if (!profile) {
    data::kconfig::Cascade rc;
    if (std::optional<std::string> text = settingsFile(env.configHome() + "/konsolerc")) rc.apply(*text, expand);
    profile = rc.value("Desktop Entry", "DefaultProfile");
  }
  // A name with a slash is not searched for in the data folders; the font then comes from
  // kdeglobals.
  if (profile && !profile->empty() && profile->find('/') == std::string::npos) {
    // "Shell" and "Shell.profile" lead to the same file.
    if (!profile->ends_with(".profile")) *profile += ".profile";
    std::vector<std::string> dirs;
    const std::string dataHome = env.get("XDG_DATA_HOME");
    const std::string home = env.get("HOME");
    if (!dataHome.empty()) {
      dirs.emplace_back(dataHome);
    } else if (!home.empty()) {
      dirs.push_back(std::string(home) + "/.local/share");
    }
    for (const std::string& d : pathList(env.get("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) dirs.push_back(d);
    for (const std::string& d : dirs) {
      std::optional<std::string> text = settingsFile(d + "/konsole/" + *profile);
      if (!text) continue;
      data::kconfig::Cascade p;
      p.apply(*text, expand);
      if (std::optional<std::string> font = p.value("Appearance", "Font"))
        return FontSetting{qtFont(*font), std::nullopt};
      // The first profile file found settles the search: if it has no Font, later folders are not
      // tried and kdeglobals decides.
      break;
    }
  }
  data::kconfig::Cascade globals;
  if (std::optional<std::string> text = settingsFile(env.configHome() + "/kdeglobals")) globals.apply(*text, expand);
  // As with the profile's font, qtFont's result goes in whole as the family, and with the size
  // unset fontText adds nothing to it.
  if (std::optional<std::string> fixed = globals.value("General", "fixed"))
    return FontSetting{qtFont(*fixed), std::nullopt};
  return {};
}

/// xfce4-terminal's font-name of its xfconf channel, else its default; --font on its command line first.
FontSetting xfceTerminalFont(const std::vector<std::string>& arguments, const TerminalEnvironment& env) {
  for (size_t i = 1; i < arguments.size(); ++i) {
    // Returns before a file is read, so a font given here without a size does not borrow one from
    // the channel.
    if (std::optional<std::string> f = optionValue(arguments, i, "", "--font")) return pangoFont(*f);
  }
  const std::string channel = "/xfce4/xfconf/xfce-perchannel-xml/xfce4-terminal.xml";
  std::vector<std::string> files = {env.configHome() + channel};
  for (const std::string& dir : pathList(env.get("XDG_CONFIG_DIRS"), "/etc/xdg")) files.push_back(dir + channel);
  for (const std::string& f : files) {
    std::optional<std::string> text = settingsFile(f);
    std::optional<std::string> name = text ? xfconfValue(*text, "/font-name") : std::nullopt;
    // A file that can be read but has no font-name does not end the search, unlike with
    // firstSettingsFile.
    if (name) return pangoFont(*name);
  }
  return pangoFont("Monospace 12");
}

}  // namespace

std::string terminalFont(Context& context) {
  std::optional<SessionTerminal> found = findSessionTerminal(context);
  if (!found) return {};
  const std::string folder = "/proc/" + std::to_string(found->pid);
  // An unreadable command line gives an empty list. The loops over it start at 1 and then do not
  // run, which leaves the settings files and defaults.
  const std::vector<std::string> arguments =
      commandArguments(context.files().read(folder + "/cmdline", kCmdlineLimit).value_or(""));
  const TerminalEnvironment env(context.files().read(folder + "/environ", kEnvironLimit));
  FontSetting font;
  switch (found->terminal->font) {
    case FontFrom::none:
      return {};
    case FontFrom::gnomeTerminal:
      // Without a font in the settings, pangoFont gets empty text and sets nothing, so the result
      // is empty.
      font = pangoFont(gnomeTerminalFont(context.gnomeSettings()).value_or(""));
      break;
    case FontFrom::kitty:
      font = kittyFont(arguments, env);
      break;
    case FontFrom::xterm:
      font = xtermFont(
          xResources(xResourceText(context, "XTerm", env), "xterm", "XTerm", {"faceName", "faceSize", "font"}),
          arguments);
      break;
    case FontFrom::urxvt: {
      // Taking entry 0 needs no check, as xResources returns one entry for each name asked for.
      std::optional<std::string> name = xResources(xResourceText(context, "URxvt", env), "urxvt", "URxvt", {"font"})[0];
      // The bound leaves room for the value after "-fn", which goes before the resource.
      for (size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-e") break;
        if (arguments[i] == "-fn") name = arguments[++i];
      }
      // No default is assumed for urxvt: with neither the resource nor "-fn", the text is empty.
      if (!name) return {};
      font = fontconfigPattern(*name);
      break;
    }
    case FontFrom::foot:
      font = footFont(arguments, env);
      break;
    case FontFrom::alacritty:
      font = alacrittyFont(arguments, env);
      break;
    case FontFrom::konsole:
      font = konsoleFont(arguments, env);
      break;
    case FontFrom::xfce4Terminal:
      font = xfceTerminalFont(arguments, env);
      break;
  }
  return fontText(font);
}

}  // namespace facts
