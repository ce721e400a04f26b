#include "app/layout.h"

#include <cstdlib>

#include "app/keywords.h"
#include "sys/io.h"
#include "sys/text.h"
#include "utils/printing/printer.h"

namespace app {

const std::string_view kDefaultLayout =
    "println green fluffyscan \xF0\x9F\x94\xA5\n"
    "info magenta username\n"
    "print blue @\n"
    "infoln blue hostname\n"
    "print white uptime:     \n"
    "infoln red uptime\n"
    "print white shell:      \n"
    "infoln blue shell\n"
    "print white distro:     \n"
    "infoln blue distro\n"
    "print white terminal:   \n"
    "infoln blue terminal\n"
    "print white memory:     \n"
    "info blue memoryUsed\n"
    "print white /\n"
    "infoln blue memoryAll";

std::optional<Statement> parseStatement(std::string_view line) {
  size_t first = line.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  return Statement{line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
}

std::string getHome() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

std::string getConfigFile() { return getHome() + "/.config/fluffyscan/conf"; }

std::string parentDir(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string defaultFileFailure(const std::string& path, const sys::IoError& failure) {
  return "could not create the default config file: " + sys::describeError(failure.op, path, failure.error) + "\n";
}

void handleConfig() {
  const std::string path = getConfigFile();
  const std::string dir = parentDir(path);
  const bool dirExists = sys::pathExists(dir);
  const bool fileExists = sys::pathExists(path);
  if (!dirExists) sys::makeDirs(dir);
  if (!fileExists) {
    if (sys::IoError failure = sys::createNewFile(path, kDefaultLayout); !failure) {
      sys::err("config was not found. a default config file has been generated in '~/.config/fluffyscan/conf'\n");
    } else {
      sys::err(defaultFileFailure(path, failure));
    }
    return;
  }
  const std::string text = sys::readFileOrEmpty(path);
  sys::forEachSplit(text, '\n', [](std::string_view line) {
    if (auto s = parseStatement(line)) handlePrint(s->action, s->format, s->rest);
  });
}

void handlePrint(std::string_view action, std::string_view format, std::string_view rest) {
  using namespace utils::printing;
  if (action == "print") {
    CutePrint(rest, format);
  } else if (action == "println") {
    CutePrint(rest, format);
    CuteNewLine();
  } else if (action == "info" || action == "infoln") {
    printInfo(format, rest);
    if (action == "infoln") CuteNewLine();
  }
}

}  // namespace app
