#include "facts/identity.h"

#include "sys/spawn.h"

namespace facts {

std::string getUsername() { return sys::captureLine({"whoami"}); }

std::string getHostname() { return sys::captureLine({"uname", "-n"}); }

}  // namespace facts
