/*
 * Lists the screen modes of the connected outputs, as text or as JSON with width and height.
 * Connectors are read from /sys/class/drm, narrowed to the connected ones and parsed into Mode
 * values; when that yields nothing, the sizes the X server reports go through the same parser.
 */
#include "facts/display.h"

#include "facts/class_devices.h"
#include "facts/context.h"
#include "facts/x11.h"
#include "sys/dir.h"
#include "sys/text.h"

namespace facts {

namespace {

constexpr char kFolder[] = "/sys/class/drm";

}  // namespace

bool isConnectorName(std::string_view name) {
  // The search starts after "card": "card0-HDMI-A-1" is accepted, while "card0" and "renderD128"
  // are not.
  return name.starts_with("card") && name.find('-', 4) != std::string_view::npos;
}

std::vector<std::string> connectedModes(const std::vector<Connector>& connectors) {
  std::vector<std::string> modes;
  for (const Connector& c : connectors)
    if (c.status == "connected" && c.mode && !c.mode->empty()) modes.push_back(*c.mode);
  return modes;
}

std::string resolutionValue(const std::vector<Connector>& connectors) {
  return sys::join(connectedModes(connectors), ", ");
}

std::vector<Connector> readConnectors(Context& context) {
  std::vector<Connector> connectors;
  for (const std::string& dir : classDevices(kFolder, context.folder(kFolder, kMaxClassListed), isConnectorName)) {
    Connector c;
    c.status = context.firstLine(dir + "status");
    // The modes file is read only for a connected output, and only its first line is used;
    // elsewhere mode stays unset.
    if (c.status == "connected") c.mode = context.firstLine(dir + "modes");
    connectors.push_back(std::move(c));
  }
  return connectors;
}

Mode parseMode(std::string_view line) {
  Mode mode{std::string(line), std::nullopt, std::nullopt};
  const size_t x = line.find('x');
  if (x == std::string_view::npos) return mode;
  std::optional<uint64_t> width = sys::parseUnsigned(line.substr(0, x));
  std::optional<uint64_t> height = sys::parseUnsigned(line.substr(x + 1));
  // Both numbers are set or neither: "1920x1080" gives 1920 and 1080, while a line with one
  // unparsable side keeps just its text.
  if (width && height) {
    mode.width = width;
    mode.height = height;
  }
  return mode;
}

std::vector<Mode> Resolution::read(Context& context) {
  std::vector<Mode> modes;
  for (const std::string& m : connectedModes(readConnectors(context))) modes.push_back(parseMode(m));
  // No DRM device (Xvfb, a remote display, VNC): the outputs the X server shows.
  if (modes.empty()) {
    for (const OutputSize& size : context.x11().outputs)
      modes.push_back(parseMode(std::to_string(size.width) + "x" + std::to_string(size.height)));
  }
  return modes;
}

std::string Resolution::display(const Value& modes) {
  std::vector<std::string> texts;
  for (const Mode& m : modes) texts.push_back(m.text);
  return sys::join(texts, ", ");
}

void Resolution::json(const Value& modes, sys::JsonWriter& w) {
  w.beginArray();
  for (const Mode& m : modes) {
    w.beginObject();
    w.key("mode").string(m.text);
    w.key("width");
    jsonCount(w, m.width);
    w.key("height");
    jsonCount(w, m.height);
    w.endObject();
  }
  w.endArray();
}

}  // namespace facts
