/*
 * Checks which container or virtual machine is reported for a given set of system files. Detection
 * reads the system through a FileLookup, and the helper here builds one over in-memory maps, so
 * each case is a small fake machine. Container cases also pass PID 1's own variable, and VM cases
 * optional CPUID words. Many rows set two sources against each other, which pins down the order in
 * which they are asked, so reordering the detection code shows up here.
 */
#include "facts/virt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace facts {
namespace {

using Files = std::map<std::string, std::string>;
using FileSystems = std::map<std::string, int64_t>;

// The three callbacks read a file up to a limit, test whether a path exists, and give a file
// system's type. They hold references to the maps, and the default map is a temporary that lives
// only until the end of the calling expression. Use the result within that expression, as the
// tests do.
FileLookup lookup(const Files& files, const FileSystems& fileSystems = {}) {
  return {[&files](const std::string& path, size_t limit) -> std::optional<std::string> {
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second.substr(0, limit);
          },
          [&files](const std::string& path) {
            // A directory exists if some file lies below it. The first key not less than the path
            // is enough to look at: /proc/xen finds /proc/xen/capabilities, while
            // /proc/device-tree/fw-cfg meets fw-cfg@9020000/compatible, which lacks the slash
            // after the name and does not count.
            auto it = files.lower_bound(path);
            return it != files.end() && (it->first == path || it->first.starts_with(path + "/"));
          },
          [&fileSystems](const std::string& path) -> std::optional<int64_t> {
            auto it = fileSystems.find(path);
            if (it == fileSystems.end()) return std::nullopt;
            return it->second;
          }};
}

// The cgroup layouts systemd tells a cgroup namespace in: a cgroup2 root, or a tmpfs of v1 hierarchies.
TEST(DetectContainer, CgroupNamespaceOnEachLayout) {
  // File system type numbers as statfs reports them. The maps below pair them with mount paths,
  // and the trailing slash is part of the key because the lookup compares whole strings.
  constexpr int64_t kCgroup2 = 0x63677270, kCgroup1 = 0x27e0eb, kTmpfs = 0x01021994;
  const FileSystems unified = {{"/sys/fs/cgroup/", kCgroup2}};
  const FileSystems hybrid = {
      {"/sys/fs/cgroup/", kTmpfs}, {"/sys/fs/cgroup/unified/", kCgroup2}, {"/sys/fs/cgroup/systemd/", kCgroup1}};
  const FileSystems legacy = {{"/sys/fs/cgroup/", kTmpfs}, {"/sys/fs/cgroup/systemd/", kCgroup1}};
  const FileSystems plainTmpfs = {{"/sys/fs/cgroup/", kTmpfs}};
  const std::string ns = "/proc/self/ns/cgroup";
  // Both unified rows have cgroup.events, so the result turns on cgroup.type against the kernel's
  // features file. In the hybrid rows release_agent marks the root. Without the namespace file, or
  // with an unknown file system type, the answer must stay none.
  struct Case {
    const char* what;
    Files files;
    FileSystems fileSystems;
    const char* kind;
  } cases[] = {
      {"unified, nested",
       {{ns, ""}, {"/sys/fs/cgroup/cgroup.events", ""}, {"/sys/fs/cgroup/cgroup.type", ""}},
       unified,
       "container-other"},
      {"unified, the root",
       {{ns, ""}, {"/sys/fs/cgroup/cgroup.events", ""}, {"/sys/kernel/cgroup/features", ""}},
       unified,
       "none"},
      {"hybrid, nested", {{ns, ""}, {"/sys/fs/cgroup/systemd/cgroup.procs", ""}}, hybrid, "container-other"},
      {"hybrid, the root",
       {{ns, ""}, {"/sys/fs/cgroup/systemd/cgroup.procs", ""}, {"/sys/fs/cgroup/systemd/release_agent", ""}},
       hybrid,
       "none"},
      {"legacy, nested", {{ns, ""}, {"/sys/fs/cgroup/systemd/tasks", ""}}, legacy, "container-other"},
      {"no systemd hierarchy", {{ns, ""}, {"/sys/fs/cgroup/cpu/tasks", ""}}, hybrid, "none"},
      {"a tmpfs with no cgroups", {{ns, ""}, {"/sys/fs/cgroup/systemd/x", ""}}, plainTmpfs, "none"},
      {"no cgroup namespaces", {{"/sys/fs/cgroup/systemd/tasks", ""}}, hybrid, "none"},
      {"nothing asked", {{ns, ""}, {"/sys/fs/cgroup/systemd/tasks", ""}}, {}, "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(detectContainer(lookup(c.files, c.fileSystems), std::nullopt), c.kind) << c.what;
}

TEST(EnvironValue, NamesMatchWhole) {
  using namespace std::literals;
  // The sv suffix keeps the text past the first NUL. containers=no stands first on purpose: a
  // search by prefix would return its value instead of lxc.
  const std::string_view env = "containers=no\0container=lxc\0EMPTY=\0"sv;
  EXPECT_EQ(environValue(env, "container"), "lxc");
  // A variable that is set but empty differs from one that is missing, and detectContainer gives
  // the two different results.
  EXPECT_EQ(environValue(env, "EMPTY"), "");
  EXPECT_EQ(environValue(env, "contain"), std::nullopt);
  EXPECT_EQ(environValue("", "container"), std::nullopt);
}

// The name must stand as a manager writes it, as a whole path part like /docker/ or in a scope
// like docker-3f2a.scope. The path is taken only from a line with the colon-separated cgroup
// fields.
TEST(ContainerFromCgroup, ManagersPaths) {
  struct Case {
    const char* text;
    std::optional<std::string_view> kind;
  } cases[] = {
      {"12:pids:/docker/3f2a\n", "docker"},
      {"0::/system.slice/docker-3f2a.scope\n", "docker"},
      {"0::/machine.slice/libpod-3f2a.scope/container\n", "podman"},
      {"0::/lxc.payload.web\n", "lxc"},
      {"1:name=systemd:/lxc/web\n", "lxc"},
      {"0::/\n", std::nullopt},
      {"0::/user.slice/docker-is-a-word-in-a-path-too\n", std::nullopt},
      {"garbage /docker/ without fields", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(containerFromCgroup(c.text), c.kind) << c.text;
}

// own is PID 1's variable: nullopt means it is not known, and the search goes on to other sources,
// while an empty value ends it with none even if /.dockerenv exists. A set value beats
// /run/systemd/container but gives way to /run/host/container-manager.
TEST(DetectContainer, SourcesInOrder) {
  struct Case {
    const char* what;
    Files files;
    std::optional<std::string_view> own;
    const char* kind;
  } cases[] = {
      {"nothing", {}, std::nullopt, "none"},
      {"proot as the tracer",
       {{"/proc/self/status", "Name:\tx\nTracerPid:\t42\n"}, {"/proc/42/comm", "proot\n"}},
       std::nullopt,
       "proot"},
      {"another tracer",
       {{"/proc/self/status", "TracerPid:\t42\n"}, {"/proc/42/comm", "gdb\n"}, {"/.dockerenv", ""}},
       std::nullopt,
       "docker"},
      {"PID 1's own empty variable: none", {{"/.dockerenv", ""}}, "", "none"},
      {"PID 1's own variable", {{"/run/systemd/container", "lxc\n"}}, "docker", "docker"},
      {"container-manager before PID 1's variable", {{"/run/host/container-manager", "podman\n"}}, "docker", "podman"},
      {"an unknown name", {{"/run/systemd/container", "garden\n"}}, std::nullopt, "container-other"},
      {"cgroup after the marker files",
       {{"/run/.containerenv", ""}, {"/proc/1/cgroup", "1:name=systemd:/docker/1\n"}},
       std::nullopt,
       "podman"},
      {"WSL 1", {{"/proc/sys/kernel/osrelease", "4.4.0-19041-Microsoft\n"}}, std::nullopt, "wsl"},
  };
  for (const auto& c : cases) EXPECT_EQ(detectContainer(lookup(c.files), c.own), c.kind) << c.what;
}

TEST(DetectVm, SourcesInOrder) {
  // The deciding bit is 0x10 in the byte at offset 19, so the data must be at least 20 bytes long;
  // the row that cuts it to 19 loses that byte and must not report a VM.
  const std::string vmBit = std::string(19, '\x14') + "\x10";
  // The last byte is added as a char, because appending the literal "\0" would add nothing and
  // leave the string one byte short.
  const std::string noVmBit = std::string(19, '\x14') + '\0';
  // For Xen the feature bits outrank the capabilities text: 00000800 has bit 11 set and means
  // dom0, while 000007ff has only bits 0 to 10 and is a guest despite control_d. Being dom0 does
  // not end the search, since dom0 may itself run under another hypervisor. The explicit lengths
  // 13 and 7 keep the final NUL that device tree strings carry.
  struct Case {
    const char* what;
    Files files;
    const char* vm;
  } cases[] = {
      {"nothing", {}, "none"},
      {"SMBIOS says a VM, vendor unknown", {{"/sys/firmware/dmi/entries/0-0/raw", vmBit}}, "vm-other"},
      {"SMBIOS table too short", {{"/sys/firmware/dmi/entries/0-0/raw", vmBit.substr(0, 19)}}, "none"},
      {"EC2 with the bit clear is metal",
       {{"/sys/class/dmi/id/sys_vendor", "Amazon EC2\n"}, {"/sys/firmware/dmi/entries/0-0/raw", noVmBit}},
       "none"},
      {"EC2 .metal-16xl",
       {{"/sys/class/dmi/id/sys_vendor", "Amazon EC2\n"}, {"/sys/class/dmi/id/product_name", "m7i.metal-24xl\n"}},
       "none"},
      {"EC2 .metallic is no metal",
       {{"/sys/class/dmi/id/sys_vendor", "Amazon EC2\n"}, {"/sys/class/dmi/id/product_name", "x.metallic\n"}},
       "amazon"},
      {"Xen dom0 by its feature bits",
       {{"/proc/xen", ""}, {"/sys/hypervisor/properties/features", "00000800\n"}},
       "none"},
      {"Xen domU by its feature bits",
       {{"/proc/xen/capabilities", "control_d\n"}, {"/sys/hypervisor/properties/features", "000007ff\n"}},
       "xen"},
      {"dom0 under another hypervisor",
       {{"/proc/xen/capabilities", "x,control_d\n"}, {"/proc/cpuinfo", "flags\t: fpu hypervisor\n\n"}},
       "vm-other"},
      {"another hypervisor type", {{"/sys/hypervisor/type", "s390\n"}}, "vm-other"},
      {"QEMU's fw-cfg in the device tree",
       {{"/proc/device-tree/fw-cfg@9020000/compatible", "qemu,fw-cfg-mmio"}},
       "none"},
      {"fw-cfg named plainly", {{"/proc/device-tree/fw-cfg", ""}}, "qemu"},
      {"pseries", {{"/proc/device-tree/compatible", std::string("qemu,pseries\0", 13)}}, "qemu"},
      {"a VMware device tree", {{"/proc/device-tree/hypervisor/compatible", std::string("vmware\0", 7)}}, "vmware"},
      {"DMI before the device tree",
       {{"/sys/class/dmi/id/bios_vendor", "Bochs\n"}, {"/proc/device-tree/hypervisor/compatible", "xen"}},
       "bochs"},
  };
  for (const auto& c : cases) EXPECT_EQ(detectVm(lookup(c.files), std::nullopt), c.vm) << c.what;
}

// The vendor words as the CPU gives them: EBX, ECX, EDX of a 12-byte signature.
CpuidWords hypervisor(std::string_view signature, uint32_t leaf1Ecx = 0x80000000U) {
  CpuidWords w;
  w.leaf1Ecx = leaf1Ecx;
  // Zero-filled because copy takes at most 12 characters and adds no terminator: KVMKVMKVM fills
  // nine bytes and the other three stay NUL, the padding that the comparison includes.
  char text[12] = {};
  signature.copy(text, sizeof text);
  std::memcpy(w.vendor.data(), text, sizeof text);
  return w;
}

// The helper's default 0x80000000 has only bit 31 set, the hypervisor bit. 0x7ffaf3bf has that bit
// clear, so even a known signature gives none; with the bit set, an unknown or empty signature
// still means some VM.
TEST(VmFromCpuid, VendorsSystemdKnows) {
  struct Case {
    CpuidWords words;
    const char* vm;
  } cases[] = {
      {hypervisor("KVMKVMKVM"), "kvm"},
      {hypervisor("Linux KVM Hv"), "kvm"},
      {hypervisor("Microsoft Hv"), "microsoft"},
      {hypervisor("VMwareVMware"), "vmware"},
      {hypervisor("XenVMMXenVMM"), "xen"},
      {hypervisor("TCGTCGTCGTCG"), "qemu"},
      {hypervisor("bhyve bhyve "), "bhyve"},
      {hypervisor("Apple VZ"), "apple"},
      // The signature is compared whole, padding included.
      {hypervisor("KVMKVMKVMx"), "vm-other"},
      {hypervisor("KVMKVM"), "vm-other"},
      {hypervisor(""), "vm-other"},
      // Without the hypervisor bit the vendor leaf means nothing.
      {hypervisor("KVMKVMKVM", 0x7ffaf3bfU), "none"},
      {hypervisor("", 0), "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(vmFromCpuid(c.words), c.vm) << c.vm;
}

TEST(DetectVm, CpuidAmongTheOtherSources) {
  // Three kinds of CPU answer: a known hypervisor, one with an unknown vendor, and none at all.
  // The unknown one is only a fallback: VMware firmware replaces it, and vm-other remains if
  // nothing else gives a name.
  const CpuidWords kvm = hypervisor("KVMKVMKVM"), unknown = hypervisor("NotAHyperV"), bare = hypervisor("", 0);
  // VirtualBox and Google firmware and a Xen guest are asked before CPUID, because such a machine
  // may also show the KVM signature; QEMU and Bochs firmware come after it, so kvm wins there.
  struct Case {
    const char* what;
    Files files;
    CpuidWords cpuid;
    const char* vm;
  } cases[] = {
      {"CPUID alone", {}, kvm, "kvm"},
      {"CPUID before QEMU's firmware",
       {{"/sys/class/dmi/id/sys_vendor", "QEMU\n"}, {"/sys/class/dmi/id/product_name", "Standard PC\n"}},
       kvm,
       "kvm"},
      {"VirtualBox's firmware before CPUID", {{"/sys/class/dmi/id/product_name", "VirtualBox\n"}}, kvm, "oracle"},
      {"Google Compute Engine's firmware before CPUID",
       {{"/sys/class/dmi/id/product_name", "Google Compute Engine\n"}, {"/sys/class/dmi/id/sys_vendor", "Google\n"}},
       kvm,
       "google"},
      {"CPUID before Bochs' firmware", {{"/sys/class/dmi/id/bios_vendor", "Bochs\n"}}, kvm, "kvm"},
      {"a Xen guest before CPUID", {{"/proc/xen/capabilities", ""}}, kvm, "xen"},
      {"dom0 under KVM", {{"/proc/xen/capabilities", "control_d\n"}}, kvm, "kvm"},
      {"dom0 on bare metal", {{"/proc/xen/capabilities", "control_d\n"}}, bare, "none"},
      {"an unknown vendor gives way to DMI", {{"/sys/class/dmi/id/sys_vendor", "VMware, Inc.\n"}}, unknown, "vmware"},
      {"an unknown vendor and nothing else", {}, unknown, "vm-other"},
      {"bare metal: DMI decides", {{"/sys/class/dmi/id/sys_vendor", "QEMU\n"}}, bare, "qemu"},
      // With CPUID there, the kernel's flag adds nothing.
      {"the flag without the bit", {{"/proc/cpuinfo", "flags\t: fpu hypervisor\n\n"}}, bare, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(detectVm(lookup(c.files), c.cpuid), c.vm) << c.what;
}

}  // namespace
}  // namespace facts
