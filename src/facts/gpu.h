// The graphics adapters, as lspci -v names them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

/// The adapter names in lspci output: from each line that mentions VGA, the text between its first ": " and the
/// following " (", in order.
std::vector<std::string> parseGPUs(std::string_view lspci);

/// The adapters from one run of lspci -v; nothing when it printed nothing (absent, or it failed).
std::optional<std::vector<std::string>> readGPUs();

/// The GPU keyword: the adapter names run together, without a separator.
std::string formatGPUs(const std::vector<std::string>& gpus);
std::string getGPU();

}  // namespace facts
