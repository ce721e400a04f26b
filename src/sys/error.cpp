#include "sys/error.h"

#include <cstring>

#include "sys/text.h"

namespace sys {

std::string Error::describe() const {
  std::string s;
  // A path may hold anything HOME holds: what could act on the terminal does not get there.
  s.append(op != nullptr ? op : "").append(" ").append(safeForTerminal(path)).append(": ").append(std::strerror(error));
  return s;
}

}  // namespace sys
