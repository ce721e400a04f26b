#include "facts/display.h"

#include "facts/common.h"
#include "sys/dir.h"

namespace facts {

namespace {

const std::string kFolder = "/sys/class/drm";
// A few cards with a few connectors each; the bounds only keep a hostile tree from costing much.
constexpr size_t kMaxListed = size_t{1} << 18;
constexpr size_t kMaxExamined = 64;

}  // namespace

bool isConnectorName(std::string_view name) {
  return name.starts_with("card") && name.find('-', 4) != std::string_view::npos;
}

std::vector<std::string> connectedModes(const std::vector<Connector>& connectors) {
  std::vector<std::string> modes;
  for (const Connector& c : connectors)
    if (c.status == "connected" && c.mode && !c.mode->empty()) modes.push_back(*c.mode);
  return modes;
}

std::string resolutionValue(const std::vector<Connector>& connectors) {
  std::string value;
  for (const std::string& mode : connectedModes(connectors)) {
    if (!value.empty()) value += ", ";
    value += mode;
  }
  return value;
}

std::vector<Connector> readConnectors() {
  std::vector<Connector> connectors;
  for (const sys::DirEntry& entry : sys::listFolder(kFolder, kMaxListed)) {
    if (!isConnectorName(entry.name)) continue;
    if (connectors.size() == kMaxExamined) break;
    std::string dir = kFolder;
    dir.append("/").append(entry.name).append("/");
    Connector c;
    c.status = readFirstLine(dir + "status");
    if (c.status == "connected") c.mode = readFirstLine(dir + "modes");
    connectors.push_back(std::move(c));
  }
  return connectors;
}

std::string resolution() { return resolutionValue(readConnectors()); }

}  // namespace facts
