// The JSON report: every info keyword's fact as a typed value, for scripts and inventories; and the JSON
// formatters of the keyword table's rows.
#pragma once

#include <string>

#include "sys/json.h"

namespace app {

/// One JSON object on one line, then "\n": each keyword's fact under its name, null where it cannot be
/// determined. Reads no configuration; diagnostics go to standard error, and nothing ends the run early.
std::string jsonReport();

/// The JSON formatter of each keyword the display's text does not already say as it is: sizes in bytes,
/// counts and seconds as numbers, lists as arrays, null for a fact that cannot be determined.
namespace json {
void uptime(sys::JsonWriter& w);
void distro(sys::JsonWriter& w);
void memoryUsed(sys::JsonWriter& w);
void memoryAll(sys::JsonWriter& w);
void gpu(sys::JsonWriter& w);
void cpu(sys::JsonWriter& w);
void memoryUsage(sys::JsonWriter& w);
void swapUsage(sys::JsonWriter& w);
void diskUsage(sys::JsonWriter& w);
void localIp(sys::JsonWriter& w);
void battery(sys::JsonWriter& w);
void resolution(sys::JsonWriter& w);
void processes(sys::JsonWriter& w);
void loadavg(sys::JsonWriter& w);
void uptimePretty(sys::JsonWriter& w);
void palette(sys::JsonWriter& w);
void paletteBright(sys::JsonWriter& w);
void brightness(sys::JsonWriter& w);
void terminalSize(sys::JsonWriter& w);
void users(sys::JsonWriter& w);
void gpus(sys::JsonWriter& w);
void cpuTemp(sys::JsonWriter& w);
/// A fact that is one text: the text, null when it is empty.
void text(sys::JsonWriter& w, std::string_view value);
}  // namespace json

}  // namespace app
