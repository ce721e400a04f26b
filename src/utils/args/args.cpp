#include "utils/args/args.h"

#include <algorithm>

#include "sys/config.h"
#include "sys/text.h"

namespace utils::args {

Options::Options(Options&&) noexcept = default;
Options& Options::operator=(Options&&) noexcept = default;
Options::~Options() = default;

std::optional<PictureSize> parsePictureSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<uint64_t> columns = sys::parseUnsigned(text.substr(0, x));
  const std::optional<uint64_t> rows = sys::parseUnsigned(text.substr(x + 1));
  if (!columns || !rows || *columns < 1 || *columns > kMaxPictureColumns || *rows < 1 || *rows > kMaxPictureRows)
    return std::nullopt;
  return PictureSize{*columns, *rows};
}

std::string expandHome(std::string_view path, std::string_view home) {
  if (home.empty() || !path.starts_with("~/")) return std::string(path);
  return std::string(home) + std::string(path.substr(1));
}

namespace {

// "--image=" and "--picture-size=", apart from the loop: the default display runs none of this, and its code
// stays out of the few pages that display's code is laid out in (src/startup-path.ld).
[[gnu::noinline]] bool takePictureFile(std::string_view a, Options& o) {
  constexpr std::string_view kImage = "--image=";
  constexpr std::string_view kPictureSize = "--picture-size=";
  if (a.starts_with(kImage)) {
    // One's own picture is picture mode.
    o.image = a.substr(kImage.size());
    o.usepng = true;
    return true;
  }
  if (!a.starts_with(kPictureSize)) return false;
  if (auto size = parsePictureSize(a.substr(kPictureSize.size()))) o.pictureSize = *size;
  return true;
}

}  // namespace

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
    } else if (takePictureFile(a, o)) {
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
