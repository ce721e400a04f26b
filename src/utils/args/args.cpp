#include "utils/args/args.h"

#include <algorithm>

#include "sys/config.h"
#include "sys/text.h"

namespace utils::args {

Options parseArgs(std::span<const std::string> arguments, const std::function<std::string()>& userName) {
  constexpr std::string_view kAscii = "--ascii=";
  constexpr std::string_view kDistro = "--distro=";
  constexpr std::string_view kPicture = "--picture=";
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
    } else if (a.starts_with(kPicture)) {
      // Any other value is ignored, as an unknown option is.
      if (auto option = picture::pictureOption(a.substr(kPicture.size()))) o.picture = *option;
    } else if (a == "--nouwu") {
      o.shoulduwuify = false;
    } else if (a == "--usepng") {
      o.usepng = true;
    } else if (a == "--noascii") {
      o.noascii = true;
    } else if (a == "--nocolor") {
      o.hascolor = false;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--check") {
      o.check = true;
    }
  }
  return o;
}

Options Initargs(int argc, char** argv, const std::function<std::string()>& userName) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Options options;
  // The report shows no logo, so "~" in a logo path need not cost a run of whoami; the check looks for the logo
  // where the display would.
  const auto given = [&](std::string_view option) { return std::find(args.begin(), args.end(), option) != args.end(); };
  if (given("--json") && !given("--check")) {
    options = parseArgs(args, [] { return std::string(); });
  } else {
    options = parseArgs(args, userName);
  }
  options.plain = !sys::envOrEmpty("NO_COLOR").empty();
  return options;
}

}  // namespace utils::args
