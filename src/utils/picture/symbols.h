// Pictures drawn with text: Unicode block characters in colour, by libchafa, for terminals without graphics.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "images/decode.h"
#include "utils/picture/protocols.h"

namespace utils::picture {

/// The colours a terminal shows the symbols in, and with them the characters its font has.
enum class SymbolColours {
  direct,       ///< 24-bit colour, every block and quadrant character
  indexed256,   ///< xterm's 256 colours, every block and quadrant character
  linuxConsole  ///< 16 foreground and 8 background colours, and only the blocks the console's font has
};

/// What tells the colours a terminal takes.
struct ColourEnvironment {
  std::string_view term;       ///< TERM
  std::string_view colorTerm;  ///< COLORTERM: "truecolor" or "24bit" where the terminal says it takes direct colour
  std::string_view version;    ///< XTVERSION's text, empty when not asked or not answered
  /// The environment names a terminal that takes direct colour: xterm (XTERM_VERSION), kitty (KITTY_WINDOW_ID), a
  /// VTE terminal (VTE_VERSION: GNOME Terminal, xfce4-terminal), Konsole (KONSOLE_VERSION).
  bool knownByEnvironment = false;
  bool screen = false;  ///< inside GNU screen (STY set), which knows no direct colour
};

/// The Linux console's 16 colours for TERM "linux"; 256 inside GNU screen, whatever the terminal outside says;
/// direct colour where COLORTERM says so or the terminal is one known to take it (by XTVERSION, the environment,
/// TERM);
/// else 256, which every colour terminal of today shows (rxvt-unicode shows direct colour in its default colour).
SymbolColours symbolColours(const ColourEnvironment& env);

/// picture drawn in at most columns x rows cells of cellWidth x cellHeight pixels with its proportions kept, in
/// colours: one text per row of cells, each beginning and ending with the attributes reset, no line feed.
/// Transparent cells are blanks in the default background. Empty when there is nothing to draw.
std::vector<std::string> symbolRows(const images::Pixels& picture, unsigned columns, unsigned rows, unsigned cellWidth,
                                    unsigned cellHeight, SymbolColours colours);

/// chosen's picture as symbols in columns by rows cells from the cursor, each row of cells on its display row
/// (chosen.rowLines), never through tmux's passthrough: text needs none.
void sendSymbols(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out);

}  // namespace utils::picture
