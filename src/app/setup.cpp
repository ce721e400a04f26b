#include "app/setup.h"

#include <optional>

#include "app/ending.h"
#include "facts/distro.h"
#include "facts/identity.h"
#include "sys/config.h"
#include "sys/error.h"
#include "sys/files.h"
#include "sys/tty.h"
#include "utils/picture/setup.h"
#include "utils/printing/colors.h"
#include "utils/printing/logo.h"
#include "utils/printing/picture.h"

namespace app {

using utils::printing::RunState;

std::string Gethn(facts::Context& context) { return facts::getUsername(context); }

void Initcolor(RunState& state) {
  // A colour table made just now ends the run: the user is asked to run the program again.
  std::optional<std::string> text =
      sys::loadOrCreate(utils::printing::getColorFile(), utils::printing::kDefaultColors,
                        "color was not found. a default config file has been generated in "
                        "'~/.config/fluffyscan/colors'. rerun the program\n");
  if (!text) throw EndRun{};
  state.colors = utils::printing::ColorTable(std::move(*text));
}

std::string getcustomizeddistro(RunState& state) {
  const utils::args::Options& o = state.options;
  const facts::OsReleaseValue& id =
      state.context.pictureDistro(o.asciiforced ? std::optional(o.forceddistro) : std::nullopt);
  endIf(kOsReleaseUnreadable, id.failure);
  return id.value;
}

void choosePicture(RunState& state, sys::Terminal& terminal) {
  // Picture mode with nothing the terminal can draw is the display without it.
  state.picture = utils::picture::ChoosePicture(state.options.picture, getcustomizeddistro(state), terminal);
}

void CutePrintInit(RunState& state) {
  const utils::args::Options& o = state.options;
  // Read even when an id is forced: an unreadable os-release ends every run here.
  const facts::OsReleaseValue id = facts::GetDistroVariable(state.context, "ID");
  endIf(kOsReleaseUnreadable, id.failure);
  const std::string custom = o.Customascii ? sys::readFileOrEmpty(o.asciidir) : std::string();
  state.display.setLogo(
      utils::printing::splitLogo(utils::printing::chooseLogo(o, state.picture.has_value(), id.value, custom)));
  // On a terminal the picture goes where the first row is on the screen, so the rows are followed as the
  // terminal wraps them; one whose width is unknown gets the move by the rows begun at the end.
  if (!state.picture || !state.picture->onScreen) return;
  const sys::WindowCells window = sys::windowCells();
  if (window.columns == 0) return;
  state.screenRows = window.rows;
  state.art = utils::printing::splitLogo(utils::printing::chooseLogo(o, false, id.value, custom));
  state.display.followScreen(window.columns, state.picture->startColumn,
                             [&state] { utils::printing::printPictureOnScreen(state); });
}

}  // namespace app
