// Command-line options and the option flags of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "utils/picture/protocols.h"

namespace utils::args {

inline constexpr uint64_t pngWidth = 12;   ///< inline picture width, in character cells, by default
inline constexpr uint64_t pngHeight = 12;  ///< inline picture height, in character cells, by default

/// The picture area in character cells: "--picture-size=COLSxROWS".
struct PictureSize {
  uint64_t columns = pngWidth;
  uint64_t rows = pngHeight;
  bool operator==(const PictureSize&) const = default;
};
inline constexpr uint64_t kMaxPictureColumns = 100;
inline constexpr uint64_t kMaxPictureRows = 50;
/// The size "COLSxROWS" names: digits, "x", digits, COLS 1 to kMaxPictureColumns and ROWS 1 to kMaxPictureRows;
/// nothing for any other text.
std::optional<PictureSize> parsePictureSize(std::string_view text);

/// path with a leading "~/" made home's, as a shell makes it from HOME; unchanged otherwise, and when home is
/// empty.
std::string expandHome(std::string_view path, std::string_view home);

/// The option flags one command line sets.
struct Options {
  // Moved and destroyed out of line: inlined, the moves of its four strings put 1.2 KB more code on the default
  // display's path, which then no longer fits the four 64 KiB windows that build.startup_path allows.
  Options() = default;
  Options(const Options&) = default;
  Options(Options&&) noexcept;
  Options& operator=(const Options&) = default;
  Options& operator=(Options&&) noexcept;
  ~Options();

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
  std::string image;               ///< "--image=": one's own picture file, as given ("~/" is expandHome's)
  PictureSize pictureSize;         ///< "--picture-size=", the design's 12 x 12 when not given
};

/// Reads a command line; userName is asked once for every "--ascii=" argument, to expand "~".
Options parseArgs(std::span<const std::string> arguments, const std::function<std::string()>& userName);

/// The run's options from its command line; "~" in a logo path is expanded with userName, asked for every
/// "--ascii=" argument but never for the report or the check, which show no logo.
Options Initargs(int argc, char** argv, const std::function<std::string()>& userName);

}  // namespace utils::args
