// Command-line options and the option flags of the run.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace utils::args {

/// Hash that lets the colour table be searched with a string_view.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ColorTable = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

extern std::vector<std::string> args;  ///< command-line arguments without the program name
extern bool shoulduwuify;              ///< printed text passes through the uwu transform
extern bool noascii;                   ///< the logo column shows no built-in art
extern bool usepng;                    ///< picture mode: a reserved logo area and an inline picture
extern bool hascolor;                  ///< colour names take effect and unknown format tokens are reported
extern bool Customascii;               ///< a custom logo file was named
extern std::string asciidir;           ///< path of the custom logo file
extern bool asciiforced;               ///< a distribution id was forced on the command line
extern std::string forceddistro;       ///< the forced distribution id
extern ColorTable colors;              ///< colour name to the escape text that selects it

/// The option flags one command line sets.
struct Options {
  bool shoulduwuify = true;
  bool noascii = false;
  bool usepng = false;
  bool hascolor = true;
  bool Customascii = false;
  std::string asciidir;
  bool asciiforced = false;
  std::string forceddistro;
};

/// Reads a command line; userName is asked once for every "--ascii=" argument, to expand "~".
Options parseArgs(std::span<const std::string> arguments, const std::function<std::string()>& userName);

/// Fills the option flags from the command line.
void Initargs(int argc, char** argv);

/// The current user name, from whoami.
std::string Gethn();

}  // namespace utils::args
