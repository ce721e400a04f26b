#include "facts/x11.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "sys/config.h"
#include "sys/deadline.h"

namespace facts {

namespace {

// An X server that accepts the connection but never answers, or floods it, must not stall the run.
constexpr std::chrono::milliseconds kX11Wait{1000};
// The longest property read, in 4-byte units: window names and the settings are far smaller.
constexpr uint32_t kPropertyUnits = 16384;

uint32_t nativeWord(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

// Reads the settings' numbers in the byte order the manager wrote them in.
struct Reader {
  std::string_view data;
  bool bigEndian = false;
  size_t at = 0;

  bool has(size_t n) const { return n <= data.size() - at; }
  uint32_t number(size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) {
      const auto byte = static_cast<uint8_t>(data[at + (bigEndian ? i : n - 1 - i)]);
      v = (v << 8) | byte;
    }
    at += n;
    return v;
  }
  // n bytes and the padding to the next multiple of four; false when they run past the end.
  bool bytes(size_t n, std::string_view& out) {
    const size_t padded = n + ((4 - n % 4) % 4);
    if (padded < n || !has(padded)) return false;
    out = data.substr(at, n);
    at += padded;
    return true;
  }
};

struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

// One conversation: every reply waited for with poll on the connection until the deadline, the events a
// server sends meanwhile thrown away as they come, so that a flood costs no memory.
class Conversation {
 public:
  Conversation(const std::string& display, std::chrono::milliseconds wait) : deadline_(wait) {
    connection_ = xcb_connect(display.c_str(), &screenNumber_);
    if (usable()) deadline_.watch(xcb_get_file_descriptor(connection_));
  }
  ~Conversation() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  bool usable() const { return connection_ != nullptr && xcb_connection_has_error(connection_) == 0; }
  xcb_connection_t* get() const { return connection_; }
  int screenNumber() const { return screenNumber_; }

  /// The reply to request, or null once the server has failed, refused or not answered in time.
  template <typename T>
  Reply<T> wait(unsigned int request) {
    if (xcb_flush(connection_) <= 0) return nullptr;
    while (usable()) {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      const int ready = xcb_poll_for_reply(connection_, request, &reply, &error);
      std::free(error);
      while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) std::free(event);
      if (ready != 0) return Reply<T>(static_cast<T*>(reply));
      const std::chrono::milliseconds left = deadline_.left();
      if (left.count() == 0) return nullptr;
      pollfd pfd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&pfd, 1, static_cast<int>(left.count()));
    }
    return nullptr;
  }

 private:
  sys::SocketDeadline deadline_;
  xcb_connection_t* connection_ = nullptr;
  int screenNumber_ = 0;
};

xcb_atom_t atom(Conversation& x, xcb_intern_atom_cookie_t cookie) {
  Reply<xcb_intern_atom_reply_t> r = x.wait<xcb_intern_atom_reply_t>(cookie.sequence);
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_get_property_cookie_t askProperty(Conversation& x, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
  return xcb_get_property(x.get(), 0, window, name, type, 0, kPropertyUnits);
}

/// The property's whole value, when it is there, of type and complete.
std::optional<std::string> property(Conversation& x, xcb_get_property_cookie_t cookie, xcb_atom_t type) {
  Reply<xcb_get_property_reply_t> r = x.wait<xcb_get_property_reply_t>(cookie.sequence);
  if (!r || type == XCB_ATOM_NONE) return std::nullopt;
  // xcb has read the 32-byte header and the length it announces, however much value the reply claims.
  const std::string_view bytes(reinterpret_cast<const char*>(r.get()), 32 + size_t{r->length} * 4);
  std::optional<Property> p = parsePropertyReply(bytes);
  if (!p || p->type != type || p->bytesAfter != 0) return std::nullopt;
  return std::string(p->value);
}

}  // namespace

std::optional<Property> parsePropertyReply(std::string_view reply) {
  if (reply.size() < 32 || reply[0] != 1) return std::nullopt;
  const uint64_t carried = uint64_t{nativeWord(reply, 4)} * 4;
  if (carried > reply.size() - 32) return std::nullopt;
  Property p;
  p.format = static_cast<uint8_t>(reply[1]);
  p.type = nativeWord(reply, 8);
  p.bytesAfter = nativeWord(reply, 12);
  if (p.format != 8 && p.format != 16 && p.format != 32) return std::nullopt;
  const uint64_t claimed = uint64_t{nativeWord(reply, 16)} * (p.format / 8);
  if (claimed > carried) return std::nullopt;
  p.value = reply.substr(32, static_cast<size_t>(claimed));
  return p;
}

std::optional<std::vector<XSetting>> parseXSettings(std::string_view data) {
  if (data.size() < 12) return std::nullopt;
  Reader r{data, data[0] != 0, 4};
  r.number(4);  // serial
  const uint32_t count = r.number(4);
  std::vector<XSetting> settings;
  for (uint32_t i = 0; i < count; ++i) {
    if (!r.has(4)) return std::nullopt;
    const uint32_t type = r.number(1);
    r.number(1);
    std::string_view name;
    if (!r.bytes(r.number(2), name) || !r.has(4)) return std::nullopt;
    r.number(4);      // last change
    if (type == 0) {  // integer
      if (!r.has(4)) return std::nullopt;
      r.number(4);
    } else if (type == 1) {  // string
      if (!r.has(4)) return std::nullopt;
      std::string_view value;
      if (!r.bytes(r.number(4), value)) return std::nullopt;
      settings.push_back({std::string(name), std::string(value)});
    } else if (type == 2) {  // colour: four 16-bit channels
      if (!r.has(8)) return std::nullopt;
      r.at += 8;
    } else {
      return std::nullopt;
    }
  }
  return settings;
}

std::optional<std::string> xsetting(const std::vector<XSetting>& settings, std::string_view name) {
  for (const XSetting& s : settings) {
    if (s.name == name) return s.value;
  }
  return std::nullopt;
}

X11Session askX11(const std::string& display, std::chrono::milliseconds wait) {
  X11Session session;
  Conversation x(display, wait);
  if (!x.usable()) return session;
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(x.get()));
  for (int i = 0; i < x.screenNumber() && screen.rem > 0; ++i) xcb_screen_next(&screen);
  if (screen.rem == 0) return session;
  const xcb_window_t root = screen.data->root;

  // Every atom in one round trip, then the two windows, then their properties.
  auto intern = [&](const std::string& name) {
    return xcb_intern_atom(x.get(), 1, static_cast<uint16_t>(name.size()), name.data());
  };
  const auto checkCookie = intern("_NET_SUPPORTING_WM_CHECK");
  const auto nameCookie = intern("_NET_WM_NAME");
  const auto utf8Cookie = intern("UTF8_STRING");
  const auto selectionCookie = intern("_XSETTINGS_S" + std::to_string(x.screenNumber()));
  const auto settingsCookie = intern("_XSETTINGS_SETTINGS");
  const xcb_atom_t check = atom(x, checkCookie);
  const xcb_atom_t netName = atom(x, nameCookie);
  const xcb_atom_t utf8 = atom(x, utf8Cookie);
  const xcb_atom_t selection = atom(x, selectionCookie);
  const xcb_atom_t settingsAtom = atom(x, settingsCookie);

  std::optional<xcb_get_property_cookie_t> checkProperty;
  if (check != XCB_ATOM_NONE) checkProperty = askProperty(x, root, check, XCB_ATOM_WINDOW);
  std::optional<xcb_get_selection_owner_cookie_t> ownerCookie;
  if (selection != XCB_ATOM_NONE && settingsAtom != XCB_ATOM_NONE)
    ownerCookie = xcb_get_selection_owner(x.get(), selection);
  xcb_window_t wmWindow = XCB_WINDOW_NONE;
  if (checkProperty) {
    std::optional<std::string> window = property(x, *checkProperty, XCB_ATOM_WINDOW);
    if (window && window->size() >= sizeof wmWindow) std::memcpy(&wmWindow, window->data(), sizeof wmWindow);
  }
  xcb_window_t owner = XCB_WINDOW_NONE;
  if (ownerCookie) {
    Reply<xcb_get_selection_owner_reply_t> r = x.wait<xcb_get_selection_owner_reply_t>(ownerCookie->sequence);
    if (r) owner = r->owner;
  }

  std::optional<xcb_get_property_cookie_t> netNameProperty, nameProperty, settingsProperty;
  if (wmWindow != XCB_WINDOW_NONE) {
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) netNameProperty = askProperty(x, wmWindow, netName, utf8);
    nameProperty = askProperty(x, wmWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  }
  session.xsettingsManager = owner != XCB_WINDOW_NONE;
  if (owner != XCB_WINDOW_NONE) settingsProperty = askProperty(x, owner, settingsAtom, settingsAtom);
  std::optional<std::string> name;
  if (netNameProperty) name = property(x, *netNameProperty, utf8);
  std::optional<std::string> plainName;
  if (nameProperty) plainName = property(x, *nameProperty, XCB_ATOM_STRING);
  if (!name || name->empty()) name = plainName;
  if (name) {
    // Some set the name with its terminating NUL.
    name->resize(std::strlen(name->c_str()));
    if (!name->empty()) session.wm = std::move(name);
  }
  if (settingsProperty) {
    if (std::optional<std::string> data = property(x, *settingsProperty, settingsAtom)) {
      if (auto settings = parseXSettings(*data)) session.settings = std::move(*settings);
    }
  }
  return session;
}

X11Session readX11Session() {
  const std::string_view display = sys::envOrEmpty("DISPLAY");
  return display.empty() ? X11Session{} : askX11(std::string(display), kX11Wait);
}

}  // namespace facts
