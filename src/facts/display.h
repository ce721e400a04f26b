// The resolution: the current mode of every connected display connector under /sys/class/drm.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
std::vector<Connector> readConnectors();
/// The modes of the connected connectors joined with ", ", in the order given: "2560x1440, 1920x1080".
std::string resolutionValue(const std::vector<Connector>& connectors);

/// The resolution keyword: /sys/class/drm/card*-*, in name order.
std::string resolution();

}  // namespace facts
