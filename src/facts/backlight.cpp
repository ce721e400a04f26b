#include "facts/backlight.h"

#include "facts/common.h"
#include "sys/dir.h"
#include "sys/text.h"

namespace facts {

namespace {

constexpr char kFolder[] = "/sys/class/backlight";
// A laptop has one or two; the bounds only keep a hostile tree from costing much.
constexpr size_t kMaxListed = size_t{1} << 18;
constexpr size_t kMaxExamined = 64;

std::optional<uint64_t> number(const std::optional<std::string>& text) {
  return text ? sys::parseUnsigned(*text) : std::nullopt;
}

}  // namespace

std::vector<Usage> brightnessLevels(const std::vector<Backlight>& lights) {
  std::vector<Usage> levels;
  for (const Backlight& light : lights) {
    std::optional<uint64_t> now = number(light.brightness);
    std::optional<uint64_t> most = number(light.maxBrightness);
    // A percentage past 64 bits is no reading a display could make: left out of the text and the JSON alike.
    if (now && most && *most != 0 && fitsPercent(*now, *most)) levels.push_back({*now, *most});
  }
  return levels;
}

std::string formatBrightness(const std::vector<Usage>& levels) {
  std::string value;
  for (const Usage& level : levels) {
    if (!value.empty()) value += ", ";
    value += percent(level.used, level.total);
  }
  return value;
}

std::vector<Usage> readBrightness() {
  std::vector<Backlight> lights;
  for (const sys::DirEntry& entry : sys::listFolder(kFolder, kMaxListed)) {
    if (lights.size() == kMaxExamined) break;
    const std::string dir = std::string(kFolder) + "/" + entry.name + "/";
    lights.push_back({readFirstLine(dir + "brightness"), readFirstLine(dir + "max_brightness")});
  }
  return brightnessLevels(lights);
}

void Brightness::json(const Value& levels, sys::JsonWriter& w) {
  w.beginArray();
  for (const Usage& level : levels) w.unsignedInteger(wholePercent(level.used, level.total));
  w.endArray();
}

}  // namespace facts
