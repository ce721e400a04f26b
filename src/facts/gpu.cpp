/*
 * Picks the adapter names out of lspci's text and keeps two cases apart: no output at all gives
 * null in the JSON, output without a VGA line an empty array.
 */
#include "facts/gpu.h"

#include "facts/context.h"
#include "sys/text.h"

namespace facts {

std::vector<std::string> parseGPUs(std::string_view lspci) {
  if (lspci.ends_with('\n')) lspci.remove_suffix(1);
  std::vector<std::string> gpus;
  sys::forEachSplit(lspci, '\n', [&](std::string_view line) {
    if (line.find("VGA") == std::string_view::npos) return;
    // The colons in a slot such as "00:02.0" have no space after them, so "00:02.0 VGA compatible
    // controller: Some Adapter (rev 04)" yields "Some Adapter".
    size_t colon = line.find(": ");
    if (colon == std::string_view::npos) return;
    size_t start = colon + 2;
    size_t paren = line.find(" (", start);
    gpus.emplace_back(line.substr(start, paren == std::string_view::npos ? std::string_view::npos : paren - start));
  });
  return gpus;
}

std::optional<std::vector<std::string>> gpusFromLspci(std::string_view lspci) {
  if (lspci.empty()) return std::nullopt;
  return parseGPUs(lspci);
}

std::string formatGPUs(const std::vector<std::string>& gpus) {
  std::string text;
  for (const std::string& name : gpus) text += name;
  return text;
}

Gpu::Value Gpu::read(Context& context) { return gpusFromLspci(context.output(Program::lspci)); }

void Gpu::json(const Value& gpus, sys::JsonWriter& w) {
  if (gpus) {
    jsonTexts(w, *gpus);
  } else {
    w.null();
  }
}

}  // namespace facts
