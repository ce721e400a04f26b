#include "facts/x11.h"

#include <poll.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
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
// The outputs and CRTCs asked about: more than any machine drives.
constexpr size_t kMaxOutputs = 64;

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
  /// Whether the server has gone, or the time is up.
  bool over() const { return !usable() || deadline_.left().count() == 0; }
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

namespace {

/// The atoms the conversation needs; XCB_ATOM_NONE for one the server does not have (or did not say).
struct Atoms {
  xcb_atom_t check = XCB_ATOM_NONE, netName = XCB_ATOM_NONE, utf8 = XCB_ATOM_NONE;
  xcb_atom_t selection = XCB_ATOM_NONE, settings = XCB_ATOM_NONE;
};

/// Every atom in one round trip.
Atoms internAtoms(Conversation& x) {
  auto intern = [&](const std::string& name) {
    return xcb_intern_atom(x.get(), 1, static_cast<uint16_t>(name.size()), name.data());
  };
  const auto check = intern("_NET_SUPPORTING_WM_CHECK");
  const auto netName = intern("_NET_WM_NAME");
  const auto utf8 = intern("UTF8_STRING");
  const auto selection = intern("_XSETTINGS_S" + std::to_string(x.screenNumber()));
  const auto settings = intern("_XSETTINGS_SETTINGS");
  Atoms a;
  a.check = atom(x, check);
  a.netName = atom(x, netName);
  a.utf8 = atom(x, utf8);
  a.selection = atom(x, selection);
  a.settings = atom(x, settings);
  return a;
}

// The three parts of the session are asked side by side in three rounds (their first requests, then the ones
// that need those answers, then the answers read), so the conversation costs three round trips after the atoms.

/// The window manager's name: the window _NET_SUPPORTING_WM_CHECK names on the root, then that window's name.
class WindowManagerPart {
 public:
  void first(Conversation& x, xcb_window_t root, const Atoms& a) {
    if (a.check != XCB_ATOM_NONE) check_ = askProperty(x, root, a.check, XCB_ATOM_WINDOW);
  }
  void second(Conversation& x, const Atoms& a) {
    if (!check_) return;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::optional<std::string> value = property(x, *check_, XCB_ATOM_WINDOW);
    if (value && value->size() >= sizeof window) std::memcpy(&window, value->data(), sizeof window);
    if (window == XCB_WINDOW_NONE) return;
    if (a.netName != XCB_ATOM_NONE && a.utf8 != XCB_ATOM_NONE) netName_ = askProperty(x, window, a.netName, a.utf8);
    name_ = askProperty(x, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  }
  std::optional<std::string> answer(Conversation& x, const Atoms& a) {
    std::optional<std::string> name;
    if (netName_) name = property(x, *netName_, a.utf8);
    std::optional<std::string> plainName;
    if (name_) plainName = property(x, *name_, XCB_ATOM_STRING);
    if (!name || name->empty()) name = plainName;
    if (!name) return std::nullopt;
    // Some set the name with its terminating NUL.
    name->resize(std::strlen(name->c_str()));
    if (name->empty()) return std::nullopt;
    return name;
  }

 private:
  std::optional<xcb_get_property_cookie_t> check_, netName_, name_;
};

/// The XSETTINGS manager's settings: the owner of the screen's selection, then its settings property.
class SettingsPart {
 public:
  void first(Conversation& x, const Atoms& a) {
    if (a.selection != XCB_ATOM_NONE && a.settings != XCB_ATOM_NONE)
      owner_ = xcb_get_selection_owner(x.get(), a.selection);
  }
  void second(Conversation& x, const Atoms& a) {
    if (!owner_) return;
    Reply<xcb_get_selection_owner_reply_t> r = x.wait<xcb_get_selection_owner_reply_t>(owner_->sequence);
    manager_ = r && r->owner != XCB_WINDOW_NONE;
    if (manager_) settings_ = askProperty(x, r->owner, a.settings, a.settings);
  }
  /// Whether a manager owns the screen's selection, as the second round found.
  bool manager() const { return manager_; }
  std::vector<XSetting> answer(Conversation& x, const Atoms& a) {
    if (!settings_) return {};
    std::optional<std::string> data = property(x, *settings_, a.settings);
    if (!data) return {};
    return parseXSettings(*data).value_or(std::vector<XSetting>{});
  }

 private:
  std::optional<xcb_get_selection_owner_cookie_t> owner_;
  std::optional<xcb_get_property_cookie_t> settings_;
  bool manager_ = false;
};

/// RandR's outputs of the screen: its version (which the server wants to hear first) and the screen's
/// resources as they are, then every output and CRTC those list.
class ScreensPart {
 public:
  void first(Conversation& x, xcb_window_t root, bool randr) {
    if (!randr) return;
    xcb_randr_query_version(x.get(), 1, 3);
    resources_ = xcb_randr_get_screen_resources_current(x.get(), root);
  }
  void second(Conversation& x) {
    if (!resources_) return;
    Reply<xcb_randr_get_screen_resources_current_reply_t> r =
        x.wait<xcb_randr_get_screen_resources_current_reply_t>(resources_->sequence);
    if (!r) return;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(r.get());
    const size_t outputCount =
        std::min<size_t>(xcb_randr_get_screen_resources_current_outputs_length(r.get()), kMaxOutputs);
    for (size_t i = 0; i < outputCount; ++i)
      outputs_.push_back(xcb_randr_get_output_info(x.get(), outputs[i], r->config_timestamp));
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(r.get());
    const size_t crtcCount =
        std::min<size_t>(xcb_randr_get_screen_resources_current_crtcs_length(r.get()), kMaxOutputs);
    for (size_t i = 0; i < crtcCount; ++i) {
      crtcs_.emplace_back(crtcs[i], xcb_randr_get_crtc_info(x.get(), crtcs[i], r->config_timestamp));
    }
  }
  std::vector<OutputSize> answer(Conversation& x) {
    std::vector<RandrOutput> outputs;
    for (const xcb_randr_get_output_info_cookie_t& cookie : outputs_) {
      Reply<xcb_randr_get_output_info_reply_t> r = x.wait<xcb_randr_get_output_info_reply_t>(cookie.sequence);
      if (r) outputs.push_back({r->connection == XCB_RANDR_CONNECTION_CONNECTED, r->crtc});
    }
    std::vector<RandrCrtc> crtcs;
    for (const auto& [id, cookie] : crtcs_) {
      Reply<xcb_randr_get_crtc_info_reply_t> r = x.wait<xcb_randr_get_crtc_info_reply_t>(cookie.sequence);
      if (r) crtcs.push_back({id, r->mode, r->width, r->height});
    }
    return outputSizes(outputs, crtcs);
  }

 private:
  std::optional<xcb_randr_get_screen_resources_current_cookie_t> resources_;
  std::vector<xcb_randr_get_output_info_cookie_t> outputs_;
  std::vector<std::pair<xcb_randr_crtc_t, xcb_randr_get_crtc_info_cookie_t>> crtcs_;
};

/// The X resources xrdb keeps on the first screen's root window (RESOURCE_MANAGER), as X clients read them.
class ResourcesPart {
 public:
  void first(Conversation& x) {
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(x.get()));
    if (screen.rem > 0) resources_ = askProperty(x, screen.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING);
  }
  std::optional<std::string> answer(Conversation& x) {
    return resources_ ? property(x, *resources_, XCB_ATOM_STRING) : std::nullopt;
  }

 private:
  std::optional<xcb_get_property_cookie_t> resources_;
};

/// The root window of the display's screen; nothing when the server has no such screen.
std::optional<xcb_window_t> rootWindow(const Conversation& x) {
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(x.get()));
  for (int i = 0; i < x.screenNumber() && screen.rem > 0; ++i) xcb_screen_next(&screen);
  if (screen.rem == 0) return std::nullopt;
  return screen.data->root;
}

/// Whether the server has RandR, from the question xcb sent before the atoms. Asked only once the atoms are
/// answered: replies come in order, so its answer is in by then and xcb does not wait for it.
bool hasRandr(const Conversation& x) {
  if (x.over()) return false;
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(x.get(), &xcb_randr_id);
  return randr != nullptr && randr->present != 0;
}

}  // namespace

std::vector<OutputSize> outputSizes(const std::vector<RandrOutput>& outputs, const std::vector<RandrCrtc>& crtcs) {
  std::vector<OutputSize> sizes;
  for (const RandrOutput& output : outputs) {
    if (!output.connected || output.crtc == 0) continue;
    for (const RandrCrtc& crtc : crtcs) {
      if (crtc.id != output.crtc) continue;
      if (crtc.mode != 0 && crtc.width != 0 && crtc.height != 0) sizes.push_back({crtc.width, crtc.height});
      break;
    }
  }
  return sizes;
}

X11Session askX11(const std::string& display, std::chrono::milliseconds wait) {
  X11Session session;
  Conversation x(display, wait);
  if (!x.usable()) return session;
  const std::optional<xcb_window_t> root = rootWindow(x);
  if (!root) return session;
  xcb_prefetch_extension_data(x.get(), &xcb_randr_id);
  const Atoms atoms = internAtoms(x);
  const bool randr = hasRandr(x);
  WindowManagerPart wm;
  SettingsPart settings;
  ScreensPart screens;
  ResourcesPart resources;
  wm.first(x, *root, atoms);
  resources.first(x);
  settings.first(x, atoms);
  screens.first(x, *root, randr);
  wm.second(x, atoms);
  settings.second(x, atoms);
  screens.second(x);
  session.wm = wm.answer(x, atoms);
  session.xsettingsManager = settings.manager();
  session.settings = settings.answer(x, atoms);
  session.outputs = screens.answer(x);
  session.resources = resources.answer(x);
  return session;
}

X11Session readX11Session() {
  const std::string_view display = sys::envOrEmpty("DISPLAY");
  return display.empty() ? X11Session{} : askX11(std::string(display), kX11Wait);
}

}  // namespace facts
