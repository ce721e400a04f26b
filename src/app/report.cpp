#include "app/report.h"

#include <cerrno>
#include <cmath>
#include <optional>

#include "app/keywords.h"
#include "facts/backlight.h"
#include "facts/clock.h"
#include "facts/cpu.h"
#include "facts/disk.h"
#include "facts/display.h"
#include "facts/distro.h"
#include "facts/gpu.h"
#include "facts/memory.h"
#include "facts/network.h"
#include "facts/pci.h"
#include "facts/power.h"
#include "facts/processes.h"
#include "facts/sensors.h"
#include "facts/session.h"
#include "facts/uptime.h"
#include "facts/users.h"
#include "sys/error.h"
#include "sys/files.h"
#include "sys/io.h"
#include "sys/text.h"

namespace app {

std::string jsonReport() {
  sys::JsonWriter w;
  w.beginObject();
  for (const Keyword& k : keywords()) {
    w.key(k.name);
    if (k.json) {
      k.json(w);
    } else {
      json::text(w, k.display());
    }
  }
  w.endObject();
  return w.take() + "\n";
}

namespace json {

using sys::JsonWriter;

namespace {

template <typename T, typename F>
void orNull(JsonWriter& w, const std::optional<T>& value, F write) {
  if (value) {
    write(*value);
  } else {
    w.null();
  }
}

void count(JsonWriter& w, const std::optional<uint64_t>& n) {
  orNull(w, n, [&](uint64_t v) { w.unsignedInteger(v); });
}

// "1920x1080": both numbers; nothing for any other text.
std::optional<std::pair<uint64_t, uint64_t>> dimensions(std::string_view s) {
  size_t x = s.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  std::optional<uint64_t> first = sys::parseUnsigned(s.substr(0, x)), second = sys::parseUnsigned(s.substr(x + 1));
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

void usageObject(JsonWriter& w, const facts::Usage& u) {
  w.key("used").unsignedInteger(u.used);
  w.key("total").unsignedInteger(u.total);
  w.key("percent").unsignedInteger(facts::wholePercent(u.used, u.total));
}

void usage(JsonWriter& w, const std::optional<facts::Usage>& u) {
  orNull(w, u, [&](const facts::Usage& v) {
    w.beginObject();
    usageObject(w, v);
    w.endObject();
  });
}

// memoryUsed and memoryAll: the display's figures (MemTotal - MemFree, MemTotal) in bytes.
void memory(JsonWriter& w, bool used) {
  facts::Meminfo m = facts::readMeminfo();
  if (m.failure && std::string_view(m.failure.op) == "open") {
    sys::err(m.failure.describe() + "\n");
    w.null();
    return;
  }
  orNull(w, facts::memoryBytes(m.fields.keywords, used), [&](int64_t bytes) { w.integer(bytes); });
}

void colours(JsonWriter& w, int first) {
  w.beginArray();
  for (int i = first; i < first + 8; ++i) w.integer(i);
  w.endArray();
}

}  // namespace

void text(JsonWriter& w, std::string_view value) {
  if (value.empty()) {
    w.null();
  } else {
    w.string(value);
  }
}

void uptime(JsonWriter& w) { count(w, sys::parseUnsigned(facts::getUptime())); }

void distro(JsonWriter& w) {
  sys::ReadResult r = sys::readFile(facts::kOsRelease);
  if (!r.ok()) {
    sys::err("Error: " + r.failure.describe() + "\n");
    w.null();
    return;
  }
  text(w, facts::parseOsReleaseVariable(r.data, "PRETTY_NAME"));
}

void memoryUsed(JsonWriter& w) { memory(w, true); }
void memoryAll(JsonWriter& w) { memory(w, false); }

void gpu(JsonWriter& w) {
  orNull(w, facts::readGPUs(), [&](const std::vector<std::string>& gpus) {
    w.beginArray();
    for (const std::string& name : gpus) w.string(name);
    w.endArray();
  });
}

void cpu(JsonWriter& w) {
  orNull(w, facts::readCpu(), [&](const facts::Cpu& c) {
    w.beginObject();
    w.key("name").string(c.name);
    w.key("count").unsignedInteger(c.count);
    w.key("maxFrequencyKHz");
    count(w, c.maxKHz);
    w.endObject();
  });
}

void memoryUsage(JsonWriter& w) {
  facts::Meminfo m = facts::readMeminfo();
  usage(w, m.failure ? std::nullopt : facts::memoryUsage(m.fields));
}

void swapUsage(JsonWriter& w) {
  facts::Meminfo m = facts::readMeminfo();
  usage(w, m.failure ? std::nullopt : facts::swapUsage(m.fields));
}

void diskUsage(JsonWriter& w) {
  orNull(w, facts::readDiskUsage(), [&](const facts::DiskUsage& d) {
    w.beginObject();
    usageObject(w, d.space);
    w.key("type");
    text(w, d.type.value_or(""));
    w.endObject();
  });
}

void localIp(JsonWriter& w) {
  orNull(w, facts::readLocalAddress(), [&](const facts::InterfaceAddress& a) {
    w.beginObject();
    w.key("interface").string(a.name);
    w.key("address").string(facts::dotted(a.address));
    w.key("prefixLength").integer(facts::prefixLength(a.netmask));
    w.endObject();
  });
}

void battery(JsonWriter& w) {
  w.beginArray();
  for (const facts::PowerSupply& b : facts::batteries(facts::readPowerSupplies())) {
    w.beginObject();
    w.key("capacity");
    count(w, sys::parseUnsigned(b.capacity.value_or("")));
    w.key("status");
    text(w, b.status.value_or(""));
    w.endObject();
  }
  w.endArray();
}

void resolution(JsonWriter& w) {
  w.beginArray();
  for (const std::string& mode : facts::connectedModes(facts::readConnectors())) {
    std::optional<std::pair<uint64_t, uint64_t>> size = dimensions(mode);
    w.beginObject();
    w.key("mode").string(mode);
    w.key("width");
    count(w, size ? std::optional(size->first) : std::nullopt);
    w.key("height");
    count(w, size ? std::optional(size->second) : std::nullopt);
    w.endObject();
  }
  w.endArray();
}

void processes(JsonWriter& w) { count(w, facts::countProcesses()); }

void loadavg(JsonWriter& w) {
  orNull(w, facts::readLoadavg(), [&](const std::array<double, 3>& loads) {
    w.beginArray();
    for (double l : loads) w.number(l);
    w.endArray();
  });
}

void uptimePretty(JsonWriter& w) { count(w, facts::readUptimeSeconds()); }

// The palette keywords show the terminal's colours 0 to 7 and 8 to 15: their numbers are the fact.
void palette(JsonWriter& w) { colours(w, 0); }
void paletteBright(JsonWriter& w) { colours(w, 8); }

void brightness(JsonWriter& w) {
  w.beginArray();
  for (const facts::Usage& level : facts::readBrightness())
    w.unsignedInteger(facts::wholePercent(level.used, level.total));
  w.endArray();
}

void terminalSize(JsonWriter& w) {
  orNull(w, facts::readTerminalSize(), [&](const facts::TerminalSize& size) {
    w.beginObject();
    w.key("columns").unsignedInteger(size.columns);
    w.key("rows").unsignedInteger(size.rows);
    w.endObject();
  });
}

void users(JsonWriter& w) {
  w.beginArray();
  for (const std::string& name : facts::readUsers()) w.string(name);
  w.endArray();
}

void gpus(JsonWriter& w) {
  w.beginArray();
  for (const std::string& name : facts::gpuNames()) w.string(name);
  w.endArray();
}

// Degrees Celsius to the tenth the display shows: "54.1°C" is 54.1 (and "-0.0°C" is -0).
void cpuTemp(JsonWriter& w) {
  orNull(w, facts::readCpuMilliCelsius(), [&](int64_t milli) {
    w.number(std::copysign(static_cast<double>(facts::celsiusTenths(milli)) / 10.0, static_cast<double>(milli)));
  });
}

}  // namespace json

}  // namespace app
