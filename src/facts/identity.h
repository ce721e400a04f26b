// Who and where: the user name and the host name, as the system's own programs tell them.
#pragma once

#include <string>

#include "facts/fact.h"

namespace facts {

std::string getUsername(Context& context);  ///< whoami, without line feeds
std::string getHostname(Context& context);  ///< uname -n, without line feeds

using Username = TextFact<getUsername>;
using Hostname = TextFact<getHostname>;

}  // namespace facts
