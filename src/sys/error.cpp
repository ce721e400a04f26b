#include "sys/error.h"

#include <cstring>

namespace sys {

std::string Error::describe() const {
  std::string s;
  s.append(op != nullptr ? op : "").append(" ").append(path).append(": ").append(std::strerror(error));
  return s;
}

}  // namespace sys
