#include "utils/picture/symbols.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "images/images.h"
#include "utils/picture/setup.h"
#include "utils/picture/transport.h"

// GLib's own start-up, which its constructor runs; the static program leaves the constructor out
// (src/late-init.ld), so it runs here, before the first call that needs it. Weak: a program linked with the
// shared GLib, which ran the constructor when it was loaded, does not see the name, and skips it.
extern "C" void glib_init() __attribute__((weak));

namespace utils::picture {

namespace {

struct ChafaFree {
  void operator()(ChafaSymbolMap* map) const { chafa_symbol_map_unref(map); }
  void operator()(ChafaCanvasConfig* config) const { chafa_canvas_config_unref(config); }
  void operator()(ChafaCanvas* canvas) const { chafa_canvas_unref(canvas); }
  void operator()(GString* text) const { g_string_free(text, TRUE); }
};
template <typename T>
using Owned = std::unique_ptr<T, ChafaFree>;

bool knownDirect(const ColourEnvironment& env) {
  // XTVERSION's text begins with the terminal's name.
  static constexpr std::array<std::string_view, 7> kNames = {"XTerm(",  "kitty(", "foot(", "WezTerm",
                                                             "Konsole", "iTerm2", "mlterm"};
  for (std::string_view name : kNames)
    if (env.version.starts_with(name)) return true;
  if (env.knownByEnvironment) return true;
  // st and alacritty take direct colour and say so only by their TERM.
  return env.term.ends_with("-direct") || env.term == "st" || env.term.starts_with("st-") || env.term == "alacritty" ||
         env.term.starts_with("alacritty-");
}

}  // namespace

SymbolColours symbolColours(const ColourEnvironment& env) {
  if (env.term == "linux") return SymbolColours::linuxConsole;
  // screen 4 takes direct colour's parameters for attributes of their own (blink, reverse).
  if (env.screen) return SymbolColours::indexed256;
  if (env.colorTerm == "truecolor" || env.colorTerm == "24bit" || knownDirect(env)) return SymbolColours::direct;
  return SymbolColours::indexed256;
}

std::vector<std::string> symbolRows(const images::Pixels& picture, unsigned columns, unsigned rows, unsigned cellWidth,
                                    unsigned cellHeight, SymbolColours colours) {
  if (picture.width == 0 || picture.height == 0 || columns == 0 || rows == 0 || cellWidth == 0 || cellHeight == 0)
    return {};
  // What the static program's start-up leaves out (src/late-init.ld), each once: libgcc's CPU probe, which chafa
  // asks which SIMD code to run, and GLib's start-up.
  __builtin_cpu_init();
  if (glib_init != nullptr) glib_init();
  // The program runs on one thread: chafa is told so before anything else, or it starts a pool of workers.
  chafa_set_n_threads(1);
  // The most cells that hold the picture with its proportions, each side rounded to the nearest cell (chafa's
  // own geometry rounds down: 6.7 rows of 10 x 19-pixel cells became 6, a picture 12 % too wide).
  const double rowsPerColumn =
      static_cast<double>(picture.height) * cellWidth / (static_cast<double>(picture.width) * cellHeight);
  gint width = static_cast<gint>(columns);
  gint height = static_cast<gint>(std::lround(columns * rowsPerColumn));
  if (height > static_cast<gint>(rows)) {
    height = static_cast<gint>(rows);
    width = static_cast<gint>(std::lround(rows / rowsPerColumn));
  }
  width = std::clamp<gint>(width, 1, static_cast<gint>(columns));
  height = std::clamp<gint>(height, 1, static_cast<gint>(rows));
  Owned<ChafaSymbolMap> map(chafa_symbol_map_new());
  Owned<ChafaCanvasConfig> config(chafa_canvas_config_new());
  if (colours == SymbolColours::linuxConsole) {
    // The console's fonts (CP437's drawing characters) have the full and half blocks, not the quadrants.
    chafa_symbol_map_add_by_tags(
        map.get(),
        static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF));
    // Its backgrounds are the 8 colours; 100 to 107 are taken for 40 to 47.
    chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_INDEXED_16_8);
  } else {
    chafa_symbol_map_add_by_tags(
        map.get(),
        static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_BLOCK |
                                     CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
    chafa_canvas_config_set_canvas_mode(
        config.get(), colours == SymbolColours::direct ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_256);
  }
  chafa_canvas_config_set_geometry(config.get(), width, height);
  chafa_canvas_config_set_symbol_map(config.get(), map.get());
  Owned<ChafaCanvas> canvas(chafa_canvas_new(config.get()));
  if (!canvas) return {};
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, picture.rgba.data(),
                               static_cast<gint>(picture.width), static_cast<gint>(picture.height),
                               static_cast<gint>(picture.width * 4));
  // Without a terminal description chafa writes the plain SGR forms: 38;2;R;G;B, 38;5;N, 30-37 and 40-47 with
  // bold for the bright foregrounds; its rows are separated by line feeds.
  Owned<GString> text(chafa_canvas_print(canvas.get(), nullptr));
  std::vector<std::string> out;
  std::string_view all(text->str, text->len);
  constexpr std::string_view kReset = "\x1b[0m";
  for (;;) {
    const size_t end = all.find('\n');
    std::string_view row = all.substr(0, end);
    // Each row stands alone: it is written where its display row is, after cursor moves.
    std::string& shown = out.emplace_back(row.starts_with(kReset) ? "" : kReset);
    shown.append(row);
    if (!row.ends_with(kReset)) shown.append(kReset);
    if (end == std::string_view::npos) break;
    all.remove_prefix(end + 1);
  }
  return out;
}

void sendSymbols(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out) {
  std::optional<images::Pixels> pixels = picturePixels(chosen);
  if (!pixels) return;
  const std::vector<std::string> cells =
      symbolRows(*pixels, static_cast<unsigned>(columns), static_cast<unsigned>(rows), chosen.cellWidth,
                 chosen.cellHeight, chosen.colours);
  // Below a display row that wrapped onto more lines than one, the next row of cells goes that much lower.
  std::string text;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) {
      const unsigned down = i - 1 < chosen.rowLines.size() ? chosen.rowLines[i - 1] : 1;
      text.append("\r\x1b[").append(std::to_string(down)).append("B");
    }
    text.append(cells[i]);
  }
  out(text);
}

}  // namespace utils::picture
