#include "facts/virt.h"

#include <sys/statfs.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "facts/context.h"
#include "facts/cpu.h"
#include "sys/files.h"
#include "sys/io.h"
#include "sys/text.h"

namespace facts {

namespace {

// The statfs magic numbers of cgroup2, cgroup (v1) and tmpfs file systems.
constexpr int64_t kCgroup2Magic = 0x63677270, kCgroupMagic = 0x27e0eb, kTmpfsMagic = 0x01021994;
// The one-line files hold a name or a number.
constexpr size_t kLineLimit = 4096;

/// The first line of a file without its line feed, as the checks compare it; nothing when absent.
std::optional<std::string> line(const FileLookup& files, const std::string& path) {
  std::optional<std::string> text = files.read(path, kLineLimit);
  if (text) text->resize(std::min(text->size(), text->find('\n')));
  return text;
}

/// A line that is there and not empty.
std::optional<std::string> nonEmptyLine(const FileLookup& files, const std::string& path) {
  std::optional<std::string> text = line(files, path);
  if (text && text->empty()) return std::nullopt;
  return text;
}

/// Podman's and Docker's marker files; Docker's last, since /.dockerenv may end up in any image.
std::optional<std::string_view> containerFromFiles(const FileLookup& files) {
  if (files.exists("/run/.containerenv")) return "podman";
  if (files.exists("/.dockerenv")) return "docker";
  return std::nullopt;
}

/// The value of a "Name:\tvalue" field of a /proc/PID/status text.
std::optional<std::string_view> statusField(std::string_view status, std::string_view name) {
  std::optional<std::string_view> found;
  sys::forEachSplit(status, '\n', [&](std::string_view l) {
    if (!found && l.starts_with(name) && l.substr(name.size()).starts_with(":")) {
      found = sys::trimBlanks(l.substr(name.size() + 1));
    }
  });
  return found;
}

/// The statfs type at path, where the lookup can tell.
std::optional<int64_t> fileSystemOf(const FileLookup& files, const std::string& path) {
  return files.fileSystem ? files.fileSystem(path) : std::nullopt;
}

/// Whether the process has a cgroup namespace of its own, told as systemd tells it: on a cgroup2 root, by the
/// files only nested groups have; on a tmpfs of v1 hierarchies (hybrid or legacy), by systemd's named hierarchy
/// lacking release_agent, which only the hierarchy's root has.
bool inCgroupNamespace(const FileLookup& files) {
  if (!files.exists("/proc/self/ns/cgroup")) return false;
  const std::optional<int64_t> root = fileSystemOf(files, "/sys/fs/cgroup/");
  if (root == kCgroup2Magic) {
    if (!files.exists("/sys/fs/cgroup/cgroup.events")) return false;
    if (files.exists("/sys/fs/cgroup/cgroup.type")) return true;
    // Kernels without cgroup.type had cgroup.events in nested groups only.
    return !files.exists("/sys/kernel/cgroup/features");
  }
  if (root != kTmpfsMagic) return false;
  const std::optional<int64_t> named = fileSystemOf(files, "/sys/fs/cgroup/systemd/");
  const bool layout = fileSystemOf(files, "/sys/fs/cgroup/unified/") == kCgroup2Magic || named == kCgroupMagic ||
                      named == kCgroup2Magic;
  if (!layout || !files.exists("/sys/fs/cgroup/systemd")) return false;
  return !files.exists("/sys/fs/cgroup/systemd/release_agent");
}

/// Xen's control domain (dom0), which is the host rather than a guest.
bool isXenDom0(const FileLookup& files) {
  if (std::optional<std::string> features = line(files, "/sys/hypervisor/properties/features")) {
    if (std::optional<uint64_t> bits = sys::parseUnsigned(*features, 16))
      return (*bits & (1U << 11)) != 0;  // XENFEAT_dom0
  }
  std::optional<std::string> caps = line(files, "/proc/xen/capabilities");
  if (!caps) return false;
  bool control = false;
  sys::forEachSplit(*caps, ',', [&](std::string_view cap) { control = control || cap == "control_d"; });
  return control;
}

/// The VM bit of the SMBIOS BIOS characteristics (extension byte 2, bit 4); nothing when the table is short.
std::optional<bool> smbiosVmBit(const FileLookup& files) {
  std::optional<std::string> raw = files.read("/sys/firmware/dmi/entries/0-0/raw", kLineLimit);
  if (!raw || raw->size() < 20 || static_cast<unsigned char>((*raw)[1]) < 20) return std::nullopt;
  return (static_cast<unsigned char>((*raw)[19]) & 0x10) != 0;
}

std::string_view vmFromDmi(const FileLookup& files) {
  static constexpr std::pair<std::string_view, std::string_view> kVendors[] = {
      {"KVM", "kvm"},
      {"OpenStack", "kvm"},
      {"KubeVirt", "kvm"},
      {"Amazon EC2", "amazon"},
      {"QEMU", "qemu"},
      {"VMware", "vmware"},
      {"VMW", "vmware"},
      {"innotek GmbH", "oracle"},
      {"VirtualBox", "oracle"},
      {"Xen", "xen"},
      {"Bochs", "bochs"},
      {"Parallels", "parallels"},
      {"BHYVE", "bhyve"},
      {"Hyper-V", "microsoft"},
      {"Apple Virtualization", "apple"},
      {"Google Compute Engine", "google"},
  };
  // product_name before sys_vendor tells KVM from QEMU; product_version names Hyper-V.
  static constexpr const char* kFiles[] = {"product_name", "sys_vendor", "board_vendor", "bios_vendor",
                                           "product_version"};
  std::string_view found = "none";
  for (const char* name : kFiles) {
    std::optional<std::string> value = line(files, std::string("/sys/class/dmi/id/") + name);
    if (!value) continue;
    for (const auto& [prefix, vm] : kVendors) {
      if (value->starts_with(prefix)) {
        found = vm;
        break;
      }
    }
    if (found != "none") break;
  }
  std::optional<bool> vmBit = smbiosVmBit(files);
  if (found == "amazon") {
    // EC2 names bare-metal instances "*.metal" and clears the bit; a guest is the likelier guess.
    if (vmBit) return *vmBit ? "amazon" : "none";
    std::optional<std::string> product = line(files, "/sys/class/dmi/id/product_name");
    if (!product) return "amazon";
    size_t metal = product->find(".metal");
    if (metal != std::string::npos) {
      size_t after = metal + 6;
      if (after == product->size() || (*product)[after] == '-') return "none";
    }
    return "amazon";
  }
  if (found == "none" && vmBit == true) return "vm-other";
  return found;
}

std::string_view vmFromDeviceTree(const FileLookup& files) {
  if (std::optional<std::string> type = line(files, "/proc/device-tree/hypervisor/compatible")) {
    // Device-tree strings end in a NUL.
    std::string_view t(type->c_str());
    if (t == "linux,kvm") return "kvm";
    if (t.find("xen") != std::string_view::npos) return "xen";
    if (t.find("vmware") != std::string_view::npos) return "vmware";
    return "vm-other";
  }
  if (smbiosVmBit(files) == true) return "vm-other";
  if (files.exists("/proc/device-tree/fw-cfg")) return "qemu";
  std::optional<std::string> compatible = line(files, "/proc/device-tree/compatible");
  if (compatible && std::string_view(compatible->c_str()) == "qemu,pseries") return "qemu";
  return "none";
}

/// Whether a /proc/cpuinfo text has "hypervisor" among a processor's flags.
bool hasHypervisorFlag(std::string_view cpuinfo) {
  // The first processor speaks for all.
  cpuinfo = cpuinfo.substr(0, cpuinfo.find("\n\n"));
  bool found = false;
  sys::forEachSplit(cpuinfo, '\n', [&](std::string_view l) {
    if (found || !l.starts_with("flags")) return;
    size_t colon = l.find(':');
    if (colon == std::string_view::npos) return;
    sys::forEachSplit(l.substr(colon + 1), ' ', [&](std::string_view flag) { found = found || flag == "hypervisor"; });
  });
  return found;
}

}  // namespace

FileLookup systemFiles() {
  return {[](const std::string& path, size_t limit) { return sys::readKernelFile(path, limit); },
          [](const std::string& path) { return sys::entryExists(path); },
          [](const std::string& path) -> std::optional<int64_t> {
            struct statfs fs {};
            if (::statfs(path.c_str(), &fs) != 0) return std::nullopt;
            return static_cast<int64_t>(fs.f_type);
          }};
}

std::optional<std::string_view> environValue(std::string_view environ, std::string_view name) {
  std::optional<std::string_view> value;
  sys::forEachSplit(environ, '\0', [&](std::string_view entry) {
    if (!value && entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
      value = entry.substr(name.size() + 1);
    }
  });
  return value;
}

std::string_view containerFromName(std::string_view name) {
  static constexpr std::string_view kKnown[] = {"systemd-nspawn", "lxc-libvirt", "lxc", "openvz", "docker",
                                                "podman",         "rkt",         "wsl", "proot",  "pouch"};
  for (std::string_view known : kKnown) {
    if (name == known) return known;
  }
  return "container-other";
}

std::optional<std::string_view> containerFromCgroup(std::string_view cgroup) {
  // Folders named by the manager, and the systemd scopes "docker-ID.scope" and "libpod-ID.scope".
  static constexpr std::pair<std::string_view, std::string_view> kFolders[] = {
      {"/docker/", "docker"}, {"/lxc/", "lxc"}, {"/lxc.payload", "lxc"}};
  static constexpr std::pair<std::string_view, std::string_view> kScopes[] = {{"/docker-", "docker"},
                                                                              {"/libpod-", "podman"}};
  std::optional<std::string_view> found;
  sys::forEachSplit(cgroup, '\n', [&](std::string_view l) {
    // "ID:CONTROLLERS:PATH"
    size_t first = l.find(':');
    size_t second = first == std::string_view::npos ? first : l.find(':', first + 1);
    if (found || second == std::string_view::npos) return;
    std::string_view path = l.substr(second + 1);
    for (const auto& [mark, kind] : kFolders) {
      if (path.find(mark) != std::string_view::npos) found = kind;
    }
    for (const auto& [mark, kind] : kScopes) {
      size_t at = path.find(mark);
      if (at == std::string_view::npos) continue;
      std::string_view id = path.substr(at + mark.size());
      size_t hex = id.find_first_not_of("0123456789abcdef");
      if (hex != 0 && hex != std::string_view::npos && id.substr(hex).starts_with(".scope")) found = kind;
    }
  });
  return found;
}

std::string detectContainer(const FileLookup& files, std::optional<std::string_view> ownContainer) {
  // OpenVZ shows /proc/vz inside and outside its containers, /proc/bc only outside.
  if (files.exists("/proc/vz") && !files.exists("/proc/bc")) return "openvz";
  if (std::optional<std::string> release = line(files, "/proc/sys/kernel/osrelease")) {
    if (release->find("Microsoft") != std::string::npos || release->find("WSL") != std::string::npos) return "wsl";
  }
  // proot runs its guest under ptrace, without a PID namespace: the tracer is in sight.
  if (std::optional<std::string> status = files.read("/proc/self/status", kLineLimit)) {
    std::optional<std::string_view> tracer = statusField(*status, "TracerPid");
    if (tracer && !tracer->empty() && *tracer != "0" && tracer->find_first_not_of("0123456789") == std::string::npos) {
      std::optional<std::string> comm = line(files, "/proc/" + std::string(*tracer) + "/comm");
      if (comm && comm->starts_with("proot")) return "proot";
    }
  }
  std::optional<std::string> name = nonEmptyLine(files, "/run/host/container-manager");
  if (!name && ownContainer) {
    // PID 1's own variable is the final word: set and empty means no container.
    if (ownContainer->empty()) return "none";
    name = std::string(*ownContainer);
  }
  if (!name) name = nonEmptyLine(files, "/run/systemd/container");
  if (!name) {
    if (std::optional<std::string> environ = files.read("/proc/1/environ", sys::kFileLimit)) {
      if (std::optional<std::string_view> v = environValue(*environ, "container")) name = std::string(*v);
    }
  }
  if (name) {
    // "oci" names a format, not a manager: the marker files may tell which.
    if (*name == "oci") return std::string(containerFromFiles(files).value_or("container-other"));
    return std::string(containerFromName(*name));
  }
  if (std::optional<std::string_view> kind = containerFromFiles(files)) return std::string(*kind);
  if (std::optional<std::string> cgroup = files.read("/proc/1/cgroup", kLineLimit)) {
    if (std::optional<std::string_view> kind = containerFromCgroup(*cgroup)) return std::string(*kind);
  }
  if (inCgroupNamespace(files)) return "container-other";
  return "none";
}

std::string_view vmFromCpuid(const CpuidWords& words) {
  if ((words.leaf1Ecx & 0x80000000U) == 0) return "none";
  // The vendors systemd knows, in its order; the signature is 12 bytes, NUL-padded.
  static constexpr std::pair<std::string_view, std::string_view> kVendors[] = {
      {"XenVMMXenVMM", "xen"},    {"KVMKVMKVM", "kvm"},          {"Linux KVM Hv", "kvm"},   {"TCGTCGTCGTCG", "qemu"},
      {"VMwareVMware", "vmware"}, {"Microsoft Hv", "microsoft"}, {"bhyve bhyve ", "bhyve"}, {"QNXQVMBSQG", "qnx"},
      {"ACRNACRNACRN", "acrn"},   {"SRESRESRESRE", "sre"},       {"Apple VZ", "apple"},
  };
  char text[12];
  std::memcpy(text, words.vendor.data(), sizeof text);
  const std::string_view signature(text, sizeof text);
  for (const auto& [vendor, vm] : kVendors) {
    std::string padded(vendor);
    padded.resize(sizeof text, '\0');
    if (signature == padded) return vm;
  }
  return "vm-other";
}

std::optional<CpuidWords> readCpuid() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return std::nullopt;
  CpuidWords words;
  words.leaf1Ecx = ecx;
  if ((ecx & 0x80000000U) != 0) {
    // The hypervisor leaves lie above the CPU's own maximum leaf, so __get_cpuid would refuse them.
    __cpuid(0x40000000U, eax, ebx, ecx, edx);
    words.vendor = {ebx, ecx, edx};
  }
  return words;
#else
  return std::nullopt;
#endif
}

std::string detectVm(const FileLookup& files, const std::optional<CpuidWords>& cpuid) {
  // Firmware of a few hypervisors is believed first, even when they run on KVM (VirtualBox, EC2's Nitro,
  // Google Compute Engine, Parallels) or Xen poses as Hyper-V.
  const std::string_view dmi = vmFromDmi(files);
  if (dmi == "oracle" || dmi == "xen" || dmi == "amazon" || dmi == "parallels" || dmi == "google")
    return std::string(dmi);
  std::optional<std::string> cpuinfo = files.read("/proc/cpuinfo", kCpuinfoHead);
  if (cpuinfo && cpuinfo->find("\nvendor_id\t: User Mode Linux\n") != std::string::npos) return "uml";
  bool dom0 = false;
  if (files.exists("/proc/xen")) {
    dom0 = isXenDom0(files);
    if (!dom0) return "xen";
  }
  // CPUID names the hypervisor whatever the firmware says; without it, the kernel's flag says only that one
  // is there.
  std::string_view fromCpu = "none";
  if (cpuid) {
    fromCpu = vmFromCpuid(*cpuid);
  } else if (cpuinfo && hasHypervisorFlag(*cpuinfo)) {
    fromCpu = "vm-other";
  }
  bool other = fromCpu == "vm-other";
  if (!other && fromCpu != "none") return std::string(fromCpu);
  if (dom0) return other ? "vm-other" : "none";
  if (dmi == "vm-other") {
    other = true;
  } else if (dmi != "none") {
    return std::string(dmi);
  }
  if (std::optional<std::string> type = line(files, "/sys/hypervisor/type")) {
    if (*type == "xen") return "xen";
    other = true;
  }
  std::string_view tree = vmFromDeviceTree(files);
  if (tree == "vm-other") {
    other = true;
  } else if (tree != "none") {
    return std::string(tree);
  }
  return other ? "vm-other" : "none";
}

std::string container(Context& context) {
  std::optional<std::string_view> own;
  if (::getpid() == 1) {
    if (const char* v = std::getenv("container")) own = v;
  }
  return detectContainer(context.files(), own);
}

std::string vm(Context& context) { return detectVm(context.files(), readCpuid()); }

}  // namespace facts
