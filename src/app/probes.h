// Probes that run an outside program or read the environment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

std::string getUsername();  ///< whoami, without line feeds
std::string getHostname();  ///< uname -n, without line feeds
std::string getShell();     ///< $SHELL
std::string getTerminal();  ///< $TERM_PROGRAM when set, else $TERM
std::string getGPU();       ///< graphics adapter names from lspci -v

/// The adapter names in lspci output, one for each line that mentions VGA: the text between its first ": " and
/// the following " (".
std::vector<std::string> parseGPUList(std::string_view lspci);
/// The adapter names in lspci output: from each line that mentions VGA, the text between its first ": "
/// and the following " (", run together.
std::string parseGPUs(std::string_view lspci);

}  // namespace app
