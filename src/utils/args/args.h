// Command-line options and the option flags of the run.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "utils/picture/protocols.h"

namespace utils::args {

/// The option flags one command line sets.
struct Options {
  bool shoulduwuify = true;        ///< printed text passes through the uwu transform
  bool noascii = false;            ///< the logo column shows no built-in art
  bool usepng = false;             ///< picture mode: a reserved logo area and an inline picture
  bool hascolor = true;            ///< colour names take effect and unknown format tokens are reported
  bool Customascii = false;        ///< a custom logo file was named
  std::string asciidir;            ///< path of the custom logo file
  bool asciiforced = false;        ///< a distribution id was forced on the command line
  std::string forceddistro;        ///< the forced distribution id
  bool plain = false;              ///< NO_COLOR is set and not empty: no piece is styled, no token reported
  bool json = false;               ///< the run prints the JSON report instead of the display
  bool check = false;              ///< the run looks the configuration files over instead of showing the display
  picture::PictureOption picture;  ///< "--picture=", auto when not given
};

/// Reads a command line; userName is asked once for every "--ascii=" argument, to expand "~".
Options parseArgs(std::span<const std::string> arguments, const std::function<std::string()>& userName);

/// The run's options from its command line; "~" in a logo path is expanded with userName, asked for every
/// "--ascii=" argument but never for the report or the check, which show no logo.
Options Initargs(int argc, char** argv, const std::function<std::string()>& userName);

}  // namespace utils::args
