// The resolution: the preferred mode (the first line of its modes file) of every connected display connector
// under /sys/class/drm.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// The first lines of one connector's files; nothing where a file cannot be read.
struct Connector {
  std::optional<std::string> status, mode;
};

/// Whether a /sys/class/drm entry is a connector ("card0-HDMI-A-1") rather than a card ("card0").
bool isConnectorName(std::string_view name);
/// The modes of the connected connectors that have one, in the order given.
std::vector<std::string> connectedModes(const std::vector<Connector>& connectors);
/// Every display connector under /sys/class/drm, in name order.
std::vector<Connector> readConnectors(Context& context);
/// The modes of the connected connectors joined with ", ", in the order given: "2560x1440, 1920x1080".
std::string resolutionValue(const std::vector<Connector>& connectors);

/// A connector's mode as the first line of its modes file gives it (the preferred mode), and its two numbers
/// when it is "WIDTHxHEIGHT".
struct Mode {
  std::string text;
  std::optional<uint64_t> width, height;
};
/// The mode of a modes file's first line.
Mode parseMode(std::string_view line);

/// The resolution keyword: the modes joined with ", "; each with its width and height in the JSON.
struct Resolution {
  using Value = std::vector<Mode>;
  static Value read(Context& context);
  static std::string display(const Value& modes);
  static void json(const Value& modes, sys::JsonWriter& w);
};

}  // namespace facts
