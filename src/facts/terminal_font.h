// The font of the terminal the session runs in, from that terminal's own settings: its files, the X resources
// and the command line it was started with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// A font as a terminal's settings give it: a family, and a size where they give one.
struct FontSetting {
  std::optional<std::string> family, size;
  /// Sets what other sets, over what this held.
  void over(const FontSetting& other);
};
/// "DejaVu Sans Mono 11": the family, then the size without a fraction of zeros ("11.0" is "11"); empty
/// without a family.
std::string fontText(const FontSetting& font);

/// The arguments of a NUL-separated /proc/PID/cmdline text, the program's name first.
std::vector<std::string> commandArguments(std::string_view cmdline);

/// kitty.conf text: its last font_family and font_size.
FontSetting kittyConfig(std::string_view text);
/// What kitty's command line says: -o/--override font_family=... and font_size=...; configFiles gets the
/// files of -c/--config in their order ("NONE" among them: none, not even the default one).
FontSetting kittyArguments(const std::vector<std::string>& arguments, std::vector<std::string>& configFiles);

/// An X resource database's text (xrdb's RESOURCE_MANAGER, an app-defaults file): the last value of each of
/// names for a program of instance and class names ("xterm", "XTerm") and its VT100 widget, as in
/// "XTerm*faceName: DejaVu Sans Mono", "xterm.vt100.faceSize: 11", "*faceName: ..."; others' and menus' are
/// passed over.
std::vector<std::optional<std::string>> xResources(std::string_view text, std::string_view instance,
                                                   std::string_view className,
                                                   const std::vector<std::string_view>& names);
/// xterm's font from its resources' faceName, faceSize and font, then its command line (-fa, -fs, -fn):
/// faceName's family (a fontconfig pattern's) with faceSize (xterm's default 8), else the core font named.
FontSetting xtermFont(const std::vector<std::optional<std::string>>& resources,
                      const std::vector<std::string>& arguments);
/// The family and size of a fontconfig pattern ("DejaVu Sans Mono:size=11", "Hack-10", "xft:Mono:size=9"),
/// the first of a comma-separated list.
FontSetting fontconfigPattern(std::string_view pattern);

/// foot.ini text: font= of [main] (or of no section).
FontSetting footConfig(std::string_view text);
/// foot's command line: -f/--font, and -c/--config's file in configFile.
FontSetting footArguments(const std::vector<std::string>& arguments, std::optional<std::string>& configFile);

/// A Pango font description ("DejaVu Sans Mono 11", as GTK terminals keep it): the family, and the size that
/// ends it.
FontSetting pangoFont(std::string_view description);

/// alacritty.yml text: font.normal.family and font.size.
FontSetting alacrittyConfig(std::string_view text);

/// The terminalFont keyword: "DejaVu Sans Mono 11"; empty where the terminal is unknown or keeps its font
/// where it is not read.
std::string terminalFont(Context& context);

using TerminalFont = TextFact<terminalFont>;

}  // namespace facts
