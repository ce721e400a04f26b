#include "app/setup.h"

#include <memory>
#include <optional>

#include "app/ending.h"
#include "facts/distro.h"
#include "facts/identity.h"
#include "images/load.h"
#include "sys/config.h"
#include "sys/error.h"
#include "sys/files.h"
#include "sys/io.h"
#include "sys/tty.h"
#include "utils/picture/setup.h"
#include "utils/printing/colors.h"
#include "utils/printing/logo.h"
#include "utils/printing/picture.h"

namespace app {

using utils::printing::RunState;

std::string Gethn(facts::Context& context) { return facts::getUsername(context); }

std::optional<std::string> loadOrCreate(const std::string& path, std::string_view content, std::string_view message) {
  const sys::DefaultFileResult file = sys::ensureDefaultFile(path, content);
  switch (file.state) {
    case sys::DefaultFile::present:
      return sys::readFileOrEmpty(path);
    case sys::DefaultFile::made:
      sys::err(message);
      break;
    case sys::DefaultFile::unknown:
      sys::err("could not read the config file: " + file.failure.describe() + "\n");
      break;
    case sys::DefaultFile::notMade:
      sys::err("could not create the default config file: " + file.failure.describe() + "\n");
      break;
  }
  return std::nullopt;
}

void Initcolor(RunState& state) {
  // A colour table made just now ends the run: the user is asked to run the program again.
  std::optional<std::string> text = loadOrCreate(utils::printing::getColorFile(), utils::printing::kDefaultColors,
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
  std::string distro = getcustomizeddistro(state);
  std::shared_ptr<const images::Decoded> own;
  if (!state.options.image.empty()) {
    const std::string path = utils::args::expandHome(state.options.image, sys::envOrEmpty("HOME"));
    images::DecodeResult loaded = images::loadPicture(path);
    if (loaded.picture) {
      own = std::make_shared<const images::Decoded>(std::move(*loaded.picture));
    } else {
      // A picture file that cannot be drawn is said once, and the run goes on as for an id without a picture.
      state.display.report(path + ": " + loaded.reason + "\n");
      distro.clear();
    }
  }
  // Picture mode with nothing the terminal can draw is the display without it.
  state.picture = utils::picture::ChoosePicture(state.options.picture, distro, std::move(own), terminal);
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
