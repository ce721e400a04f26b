// The graphics adapters, as lspci -v names them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// The adapter names in lspci output: from each line that mentions VGA, the text between its first ": " and the
/// following " (", in order.
std::vector<std::string> parseGPUs(std::string_view lspci);

/// The adapters from lspci -v's output; nothing when it printed nothing (absent, or it failed).
std::optional<std::vector<std::string>> gpusFromLspci(std::string_view lspci);
/// The adapter names run together, without a separator.
std::string formatGPUs(const std::vector<std::string>& gpus);

/// The GPU keyword: lspci -v run at every use; the names as an array in the JSON.
struct Gpu {
  using Value = std::optional<std::vector<std::string>>;
  static Value read(Context& context);
  static std::string display(const Value& gpus) { return gpus ? formatGPUs(*gpus) : std::string(); }
  static void json(const Value& gpus, sys::JsonWriter& w);
};

}  // namespace facts
