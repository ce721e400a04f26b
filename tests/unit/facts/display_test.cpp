/*
 * Checks which directory names count as display connectors, and how the modes of connected ones
 * are shown as text and as JSON.
 */
#include "facts/display.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

// Both the "card" prefix and a dash after it are needed. Nothing has to follow the dash, so
// "card0-" passes, while the bare "card0" does not.
TEST(IsConnectorName, CardDashSomething) {
  for (const char* name : {"card0-HDMI-A-1", "card1-eDP-1", "card0-", "card12-DP-3"})
    EXPECT_TRUE(isConnectorName(name)) << name;
  for (const char* name : {"card0", "renderD128", "version", "ttm", "-card0", "car-d0", ""})
    EXPECT_FALSE(isConnectorName(name)) << name;
}

// A connector counts only if its status is exactly "connected" and its mode is neither absent nor
// empty; a missing status is treated like a disconnected one.
TEST(ResolutionValue, ModesOfConnectedConnectors) {
  using C = Connector;
  const std::optional<std::string> none;
  struct Case {
    const char* what;
    std::vector<Connector> connectors;
    const char* value;
  } cases[] = {
      {"two connected", {C{"connected", "2560x1440"}, C{"connected", "1920x1080"}}, "2560x1440, 1920x1080"},
      {"disconnected and unknown skipped",
       {C{"disconnected", "1024x768"}, C{"connected", "1920x1080"}, C{"unknown", "800x600"}},
       "1920x1080"},
      {"no status file", {C{none, "1920x1080"}}, ""},
      {"connected without modes", {C{"connected", none}, C{"connected", ""}, C{"connected", "640x480"}}, "640x480"},
      {"none", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(resolutionValue(c.connectors), c.value) << c.what;
}

}  // namespace
}  // namespace facts

namespace facts {
namespace {

// The modes file's first line is read once into a value; the display joins the texts, the JSON gives the numbers.
TEST(Resolution, OneValueTwoFormatters) {
  // Text that isn't plainly width x height is kept as it stands: "1920x1080i" still displays, but
  // its width and height are null in the JSON.
  const std::vector<Mode> modes = {parseMode("2560x1440"), parseMode("1920x1080i"), parseMode("x")};
  EXPECT_EQ(Resolution::display(modes), "2560x1440, 1920x1080i, x");
  sys::JsonWriter w;
  Resolution::json(modes, w);
  EXPECT_EQ(w.text(),
            R"([{"mode":"2560x1440","width":2560,"height":1440},{"mode":"1920x1080i","width":null,"height":null},)"
            R"({"mode":"x","width":null,"height":null}])");
}

}  // namespace
}  // namespace facts
