// Containers and virtual machines, named as systemd-detect-virt names them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// The files a detection looks at, so that the rules can be tried on a table of files.
struct FileLookup {
  /// The text of the file at a path, up to limit bytes; nothing when it is absent or cannot be read.
  std::function<std::optional<std::string>(const std::string& path, size_t limit)> read;
  /// Whether anything exists at a path.
  std::function<bool(const std::string& path)> exists;
  /// The statfs type of the file system a path lies on; nothing when it cannot be asked (or is not given).
  std::function<std::optional<int64_t>(const std::string& path)> fileSystem;
};

/// The files of the running system: FIFOs and devices read as what they hold now.
FileLookup systemFiles();

/// The value of name in a NUL-separated environment block (/proc/PID/environ); nothing when it is not set.
std::optional<std::string_view> environValue(std::string_view environ, std::string_view name);
/// A container manager's name as systemd knows it ("docker", "lxc-libvirt", ...); "container-other" for any
/// other name.
std::string_view containerFromName(std::string_view name);
/// The container a /proc/1/cgroup text places its process in, from the paths its managers give their
/// groups ("/docker/ID", "/lxc/NAME", "/libpod-ID"); nothing when it names none.
std::optional<std::string_view> containerFromCgroup(std::string_view cgroup);

/// The kind of container the process runs in, or "none".
/// ownContainer: $container when the process is PID 1 (nothing when it is not, or the variable is unset).
std::string detectContainer(const FileLookup& files, std::optional<std::string_view> ownContainer);
/// What the CPU says of a hypervisor (x86): ECX of leaf 1, whose bit 31 says one is there, and EBX, ECX, EDX
/// of leaf 0x40000000, which spell its vendor ("KVMKVMKVM\0\0\0").
struct CpuidWords {
  uint32_t leaf1Ecx = 0;
  std::array<uint32_t, 3> vendor{};
};
/// The hypervisor CPUID names as systemd names it: "none" without the hypervisor bit, "vm-other" for a vendor
/// it does not know.
std::string_view vmFromCpuid(const CpuidWords& words);
/// This CPU's words; nothing where there is no CPUID (not x86, or no leaf 1).
std::optional<CpuidWords> readCpuid();

/// The hypervisor the system runs under, or "none", weighing firmware, files and CPUID in systemd's order;
/// without CPUID, the hypervisor flag of /proc/cpuinfo stands for it.
std::string detectVm(const FileLookup& files, const std::optional<CpuidWords>& cpuid);

/// The container keyword.
std::string container(Context& context);
/// The vm keyword.
std::string vm(Context& context);

using Container = TextFact<container>;
using Vm = TextFact<vm>;

}  // namespace facts
