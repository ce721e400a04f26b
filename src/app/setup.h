// The steps before the first row: the colour table from its file, the logo column, the picture's choice. They
// read what the display needs, so that the line printer only writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "facts/context.h"
#include "sys/tty.h"
#include "utils/printing/state.h"

namespace app {

/// The current user name, as the username keyword shows it: "~" in a logo path is expanded with it.
std::string Gethn(facts::Context& context);

/// A configuration file's text (empty when it cannot be read); nothing when it was absent, so that this run does
/// without it: then it is made with content and message goes to standard error, or the line that says why it
/// could not be made, or why it cannot be told whether it is there ("could not read the config file: stat PATH:
/// ...").
std::optional<std::string> loadOrCreate(const std::string& path, std::string_view content, std::string_view message);

/// Fills the run's colour table from its file, or creates the file and ends the run.
void Initcolor(utils::printing::RunState& state);

/// The picture's distribution id: the forced one, else the os-release ID, read the first time it is asked for.
std::string getcustomizeddistro(utils::printing::RunState& state);

/// Picture mode's choice of protocol for the terminal; none, and so no picture mode, when nothing can be drawn.
void choosePicture(utils::printing::RunState& state, sys::Terminal& terminal);

/// Reads the distribution id (ending the run when os-release cannot be read) and the custom logo file, chooses
/// the logo and measures the logo cell.
void CutePrintInit(utils::printing::RunState& state);

}  // namespace app
