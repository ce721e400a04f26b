// What the X server of $DISPLAY says about the session: the window manager's name, the XSETTINGS manager's
// settings and the sizes of the screens RandR shows, asked in one conversation through libxcb.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

/// The value of a GetProperty reply.
struct Property {
  uint32_t type = 0;
  uint8_t format = 0;       ///< 8, 16 or 32 bits an item
  uint32_t bytesAfter = 0;  ///< what the server still holds past the part asked for
  std::string_view value;
};
/// A GetProperty reply as the server sent it: its 32-byte header and the 4 * length bytes it announces.
/// Nothing when it is no reply, its format is not 8, 16 or 32, or the value it claims runs past what it
/// carries (a server may say anything).
std::optional<Property> parsePropertyReply(std::string_view reply);

/// One XSETTINGS setting that holds text (Net/ThemeName = Adwaita).
struct XSetting {
  std::string name, value;
  bool operator==(const XSetting&) const = default;
};
/// The text settings of an _XSETTINGS_SETTINGS property, in its byte order; numbers and colours are left
/// out. Nothing when it is cut short or claims more than it holds.
std::optional<std::vector<XSetting>> parseXSettings(std::string_view data);
/// The value of name among settings; nothing when it is not there.
std::optional<std::string> xsetting(const std::vector<XSetting>& settings, std::string_view name);

/// A RandR output as GetOutputInfo gives it: whether a monitor is connected, and the CRTC that drives it (0: off).
struct RandrOutput {
  bool connected = false;
  uint32_t crtc = 0;
};
/// A RandR CRTC as GetCrtcInfo gives it: its mode (0: none) and the size it shows, rotation applied.
struct RandrCrtc {
  uint32_t id = 0, mode = 0;
  unsigned width = 0, height = 0;
};
/// The size an output shows, in pixels.
struct OutputSize {
  unsigned width = 0, height = 0;
  bool operator==(const OutputSize&) const = default;
};
/// The sizes of the connected outputs that show a mode, in the order of outputs (as xrandr lists them).
std::vector<OutputSize> outputSizes(const std::vector<RandrOutput>& outputs, const std::vector<RandrCrtc>& crtcs);

/// What one conversation with the X server found.
struct X11Session {
  std::optional<std::string> wm;         ///< _NET_WM_NAME (else WM_NAME) of the window _NET_SUPPORTING_WM_CHECK names
  std::vector<XSetting> settings;        ///< the XSETTINGS manager's, for the display's screen
  bool xsettingsManager = false;         ///< an XSETTINGS manager owns the screen's selection
  std::vector<OutputSize> outputs;       ///< RandR's connected outputs on the display's screen, with their sizes
  std::optional<std::string> resources;  ///< RESOURCE_MANAGER of the first screen's root: xrdb's X resources
};
/// Asks the server of display; whatever it has not answered within wait counts as absent, the connection is
/// then closed, and no thread or child is left behind.
X11Session askX11(const std::string& display, std::chrono::milliseconds wait);
/// askX11 of $DISPLAY within a second; nothing asked without $DISPLAY.
X11Session readX11Session();

}  // namespace facts
