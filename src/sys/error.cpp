#include "sys/error.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "sys/text.h"

namespace sys {

Failure failureOf(const char* op, int error) {
  if (op == nullptr) return Failure::none;
  const std::string_view call = op;
  if (error == EFBIG) return Failure::tooLarge;
  if (call == "read") return Failure::notRead;
  if (call != "open") return Failure::other;
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Failure::missing;
    case EACCES:
    case EPERM:
      return Failure::denied;
    case EISDIR:
    case EINVAL:  // openForReading's answer for a file of another kind
      return Failure::notOfKind;
    default:
      return Failure::notOpened;
  }
}

std::string Error::describe() const {
  std::string s;
  // A path may hold anything HOME holds: what could act on the terminal does not get there.
  s.append(op != nullptr ? op : "").append(" ").append(safeForTerminal(path)).append(": ").append(std::strerror(error));
  return s;
}

}  // namespace sys
