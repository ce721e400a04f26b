/*
 * Turns each display's pair of kernel files into a used/total level, then prints the levels as
 * text or JSON. readBrightness gathers the raw first lines and brightnessLevels alone decides
 * which pairs count, so both outputs show the same displays in the same order.
 */
#include "facts/backlight.h"

#include "facts/amounts.h"
#include "facts/class_devices.h"
#include "facts/context.h"
#include "sys/text.h"

namespace facts {

namespace {

constexpr char kFolder[] = "/sys/class/backlight";

// A file that could not be read and a line that is no number both end as nothing, so the caller
// needs one test.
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
  std::vector<std::string> shown;
  shown.reserve(levels.size());
  for (const Usage& level : levels) shown.push_back(percent(level.used, level.total));
  return sys::join(shown, ", ");
}

std::vector<Usage> readBrightness(Context& context) {
  std::vector<Backlight> lights;
  for (const std::string& dir : classDevices(kFolder, context.folder(kFolder, kMaxClassListed))) {
    lights.push_back({context.firstLine(dir + "brightness"), context.firstLine(dir + "max_brightness")});
  }
  return brightnessLevels(lights);
}

void Brightness::json(const Value& levels, sys::JsonWriter& w) {
  w.beginArray();
  // Levels from brightnessLevels passed fitsPercent, so wholePercent's cap never alters them here.
  for (const Usage& level : levels) w.unsignedInteger(wholePercent(level.used, level.total));
  w.endArray();
}

}  // namespace facts
