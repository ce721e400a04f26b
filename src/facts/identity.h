// Who and where: the user name and the host name, as the system's own programs tell them.
#pragma once

#include <string>

namespace facts {

std::string getUsername();  ///< whoami, without line feeds
std::string getHostname();  ///< uname -n, without line feeds

}  // namespace facts
