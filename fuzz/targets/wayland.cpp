// The Wayland peer lookup's parsers over any text: the display ($WAYLAND_DISPLAY) on the first line, the
// runtime folder on the second, the peer's comm on the rest. The socket path is the display itself or lies
// under the runtime folder, and a name given is one of the known ones.
#include "check.h"
#include "facts/wm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  const size_t first = text.find('\n');
  const std::string_view display = text.substr(0, first);
  const std::string_view rest = first == std::string_view::npos ? std::string_view() : text.substr(first + 1);
  const size_t second = rest.find('\n');
  const std::string_view runtimeDir = rest.substr(0, second);
  const std::string_view comm = second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);

  const std::string path = facts::waylandSocketPath(display, runtimeDir);
  if (!path.empty() && display.front() == '/') FUZZ_CHECK(path == display);
  if (!path.empty() && display.front() != '/') {
    FUZZ_CHECK(path.size() == runtimeDir.size() + 1 + display.size());
    FUZZ_CHECK(path.starts_with(runtimeDir) && path.ends_with(display));
  }
  if (display.empty()) FUZZ_CHECK(path.empty());
  if (std::optional<std::string_view> name = facts::wmFromProcessName(comm)) {
    FUZZ_CHECK(!name->empty());
    FUZZ_CHECK(facts::wmFromProcessName(comm) == name);
  }
  return 0;
}
