/*
 * Builds the kernel, architecture and machine model texts, each from a preferred source with a
 * fallback. Files under /proc/sys/kernel come before uname(2), and the DMI files before the device
 * tree, which is used when the DMI name is only filler. Where no source helps, the result is empty
 * text, not an error.
 */
#include "facts/kernel.h"

#include <sys/utsname.h>

#include <optional>

#include "facts/context.h"
#include "facts/fields.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

bool equalsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (sys::lowerAscii(a[i]) != sys::lowerAscii(b[i])) return false;
  }
  return true;
}

std::optional<utsname> unameOnce() {
  utsname u{};
  if (::uname(&u) != 0) return std::nullopt;
  return u;
}

}  // namespace

// Only the first line counts, and it must equal an entry as a whole, letter case aside: "NONE" is
// filler, "None 15" is not. The empty entry makes an unreadable file, passed as "", count as
// filler too.
bool isPlaceholderModel(std::string_view value) {
  static constexpr std::string_view kPlaceholders[] = {
      "",
      "To be filled by O.E.M.",
      "Default string",
      "System Product Name",
      "System Version",
      "Not Applicable",
      "Not Specified",
      "None",
      "0123456789",
      "INVALID",
      "All Series",
  };
  value = firstLine(value);
  for (std::string_view p : kPlaceholders) {
    if (equalsFolded(value, p)) return true;
  }
  return false;
}

std::string formatHostModel(std::string_view name, std::string_view version, std::string_view deviceTree) {
  name = firstLine(name);
  if (!isPlaceholderModel(name)) {
    version = firstLine(version);
    if (isPlaceholderModel(version)) return std::string(name);
    return std::string(name) + " (" + std::string(version) + ")";
  }
  // Device-tree strings end in NUL bytes.
  size_t end = deviceTree.find_last_not_of('\0');
  // For "Box" and one NUL, end is 2 and 3 bytes are kept. Empty or all-NUL text gives npos, and so
  // an empty result.
  return std::string(firstLine(deviceTree.substr(0, end == std::string_view::npos ? 0 : end + 1)));
}

std::string getKernel(Context& context) {
  std::optional<std::string> type = context.firstLine("/proc/sys/kernel/ostype");
  std::optional<std::string> release = context.firstLine("/proc/sys/kernel/osrelease");
  // With either file missing, uname supplies both parts, so the pair comes from one source.
  if (type && release) return *type + " " + *release;
  std::optional<utsname> u = unameOnce();
  if (!u) return {};
  return std::string(u->sysname) + " " + u->release;
}

std::string getArch(Context& context) {
  if (std::optional<std::string> arch = context.firstLine("/proc/sys/kernel/arch")) return *arch;
  std::optional<utsname> u = unameOnce();
  return u ? u->machine : std::string();
}

std::string getHostModel(Context& context) {
  static constexpr char kDmi[] = "/sys/devices/virtual/dmi/id/";
  auto read = [&](const std::string& path) { return context.files().read(path, kKernelFileLimit).value_or(""); };
  std::string name = read(std::string(kDmi) + "product_name");
  // The version is read only once the name proves usable; otherwise the device tree alone decides.
  if (!isPlaceholderModel(name)) return formatHostModel(name, read(std::string(kDmi) + "product_version"), {});
  return formatHostModel({}, {}, read("/sys/firmware/devicetree/base/model"));
}

}  // namespace facts
