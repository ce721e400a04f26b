#include "facts/palette.h"

namespace facts {

namespace {

std::string blocks(int first) {
  std::string out;
  for (int code = first; code < first + 8; ++code) out += "\x1b[" + std::to_string(code) + "m   ";
  return out;
}

}  // namespace

std::string palette() { return blocks(40); }
std::string paletteBright() { return blocks(100); }

}  // namespace facts
