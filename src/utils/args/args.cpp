#include "utils/args/args.h"

#include "sys/spawn.h"
#include "sys/text.h"

namespace utils::args {

std::vector<std::string> args;
bool shoulduwuify = true;
bool noascii = false;
bool usepng = false;
bool hascolor = true;
bool Customascii = false;
std::string asciidir;
bool asciiforced = false;
std::string forceddistro;
ColorTable colors;

Options parseArgs(std::span<const std::string> arguments, const std::function<std::string()>& userName) {
  constexpr std::string_view kAscii = "--ascii=";
  constexpr std::string_view kDistro = "--distro=";
  Options o;
  for (const std::string& arg : arguments) {
    std::string_view a = arg;
    if (a.starts_with(kAscii)) {
      o.Customascii = true;
      std::string home = "/home/" + userName();
      o.asciidir.clear();
      sys::appendReplaced(o.asciidir, a.substr(kAscii.size()), "~", home);
    }
    if (a.starts_with(kDistro)) {
      o.asciiforced = true;
      o.forceddistro = a.substr(kDistro.size());
    } else if (a == "--nouwu") {
      o.shoulduwuify = false;
    } else if (a == "--usepng") {
      o.usepng = true;
    } else if (a == "--noascii") {
      o.noascii = true;
    } else if (a == "--nocolor") {
      o.hascolor = false;
    }
  }
  return o;
}

void Initargs(int argc, char** argv) {
  args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  Options o = parseArgs(args, Gethn);
  shoulduwuify = o.shoulduwuify;
  noascii = o.noascii;
  usepng = o.usepng;
  hascolor = o.hascolor;
  Customascii = o.Customascii;
  asciidir = std::move(o.asciidir);
  asciiforced = o.asciiforced;
  forceddistro = std::move(o.forceddistro);
}

std::string Gethn() { return sys::captureLine({"whoami"}); }

}  // namespace utils::args
