# container and vm through the real binary, against systemd-detect-virt run in the same private root with the
# same fixture files: each source, each with its files missing, and the order between them. systemd also asks
# the CPU (cpuid), which no file can stand in for; where its answer comes from there, the case states the
# value fluffyscan gives and why (see docs/facts.md).
. "$(dirname "$0")/../harness.sh"

DETECT=/usr/bin/systemd-detect-virt
[ -x "$DETECT" ] || { echo "FAILED: $DETECT is needed (Debian package systemd)" >&2; exit 1; }

# clean: no virtualisation files at all for the next case.
clean() {
  fs_nofix /run
  fs_nofix /sys
  fs_nofix /proc/vz
  fs_nofix /proc/bc
  fs_nofix /proc/xen
  fs_nofix /proc/1
  fs_nofix /proc/cpuinfo
  fs_nofix /proc/device-tree
  fs_nofix /proc/sys
  fs_nofix /.dockerenv
  rm -f "$T/.root/.dockerenv"
}
# ours KEYWORD: the value the program prints for KEYWORD, in $GOT.
ours() {
  fs_conf "infoln * $1"$'\n'
  fs_run_once --noascii --nouwu
  GOT=$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" "$OUT")
}
# reference FLAG: systemd-detect-virt FLAG in the same root, in $REF ("none" when it finds nothing).
reference() { REF=$(fs_in_root "$DETECT" "$1" 2>/dev/null); }
# same WHAT KEYWORD FLAG VALUE: fluffyscan and systemd-detect-virt both say VALUE.
same() {
  ours "$2"
  reference "$3"
  expect_true "$1: $2 is '$GOT', expected '$4'" [ "$GOT" = "$4" ]
  expect_true "$1: systemd-detect-virt $3 says '$REF', fluffyscan '$GOT'" [ "$REF" = "$GOT" ]
  expect_true "$1: nothing on standard error" [ ! -s "$ERR" ]
}
# differs WHAT KEYWORD FLAG VALUE REFVALUE: the documented differences, both sides checked.
differs() {
  ours "$2"
  reference "$3"
  expect_true "$1: $2 is '$GOT', expected '$4'" [ "$GOT" = "$4" ]
  expect_true "$1: systemd-detect-virt $3 says '$REF', expected '$5'" [ "$REF" = "$5" ]
}

fs_begin container
fs_colors "$DEFAULT_COLORS"
clean
same "no files" container -c none
fs_rootfile /run/systemd/container $'systemd-nspawn\n'
same "/run/systemd/container" container -c systemd-nspawn
fs_rootfile /run/host/container-manager $'lxc-libvirt\n'
same "/run/host/container-manager before /run/systemd/container" container -c lxc-libvirt
fs_rootfile /run/host/container-manager ''
same "an empty container-manager file is passed over" container -c systemd-nspawn
clean
mkdir -p "$FIX/rootfs/proc/1"
printf 'PATH=/bin\0container=lxc\0TERM=linux\0' >"$FIX/rootfs/proc/1/environ"
same "PID 1's environment" container -c lxc
printf 'container=oci\0' >"$FIX/rootfs/proc/1/environ"
same "oci without marker files" container -c container-other
fs_rootfile /run/.containerenv ''
same "oci with podman's marker" container -c podman
printf 'container=bubblewrap\0' >"$FIX/rootfs/proc/1/environ"
same "a manager systemd does not know" container -c container-other
printf 'containers=docker\0container=\0' >"$FIX/rootfs/proc/1/environ"
same "an empty variable, a longer name before it" container -c container-other
clean
fs_rootfile /.dockerenv ''
same "/.dockerenv" container -c docker
fs_rootfile /run/.containerenv ''
same "/run/.containerenv before /.dockerenv" container -c podman
fs_rootfile /run/systemd/container $'rkt\n'
same "the manager's file before the marker files" container -c rkt
clean
fs_rootfile /proc/sys/kernel/osrelease $'5.15.90.1-microsoft-standard-WSL2\n'
fs_rootfile /run/systemd/container $'docker\n'
same "WSL's kernel name before anything else" container -c wsl
clean
mkdir -p "$FIX/rootfs/proc/vz"
fs_rootfile /.dockerenv ''
same "/proc/vz without /proc/bc" container -c openvz
mkdir -p "$FIX/rootfs/proc/bc"
same "/proc/vz and /proc/bc: the OpenVZ host" container -c docker
clean
# cgroup v1 paths name the manager where no marker file is left: systemd-detect-virt does not read them.
fs_rootfile /proc/1/cgroup $'12:pids:/docker/3f2a9c\n1:name=systemd:/docker/3f2a9c\n'
differs "/proc/1/cgroup" container -c docker none
fs_rootfile /proc/1/cgroup $'0::/\n'
same "a cgroup path of the root" container -c none
fs_end

# A cgroup namespace on a cgroup-v1 (hybrid) layout, as systems booted with legacy cgroups have: in the run's
# own root and mount namespace, a tmpfs at /sys/fs/cgroup with systemd's named v1 hierarchy and cgroup2 at
# unified; the run moved into a group of that hierarchy, then given a cgroup namespace of its own, whose root
# that group becomes (no release_agent in sight). systemd-detect-virt -c runs inside the same.
fs_begin container-cgroup-v1
fs_colors "$DEFAULT_COLORS"
clean
mkdir -p "$(fs_fixture /sys/fs/cgroup)"
group=fluffyscan-e2e-${T##*.}
cat >"$T/cgroup-v1.sh" <<'SH'
set -e
group=$1 nested=$2
shift 2
mount -t tmpfs cgroup-root /sys/fs/cgroup
mkdir /sys/fs/cgroup/systemd /sys/fs/cgroup/unified
mount -t cgroup -o none,name=systemd cgroup /sys/fs/cgroup/systemd
if [ "$nested" = 1 ]; then
  mkdir -p "/sys/fs/cgroup/systemd/$group"
  echo $$ >"/sys/fs/cgroup/systemd/$group/cgroup.procs"
fi
umount /sys/fs/cgroup/systemd
exec /usr/bin/unshare -C /bin/bash -c 'mount -t cgroup -o none,name=systemd cgroup /sys/fs/cgroup/systemd &&
  mount -t cgroup2 cgroup2 /sys/fs/cgroup/unified && exec "$@"' _ "$@"
SH
for nested in 1 0; do
  fs_conf $'infoln * container\n'
  fs_in_root /bin/bash "$T/cgroup-v1.sh" "$group" "$nested" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --noascii --nouwu \
    </dev/null >"$T/stdout" 2>"$T/stderr"
  GOT=$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" "$T/stdout")
  REF=$(fs_in_root /bin/bash "$T/cgroup-v1.sh" "$group" "$nested" "$DETECT" -c 2>/dev/null)
  want=none
  [ "$nested" = 1 ] && want=container-other
  expect_true "nested $nested: container is '$GOT', expected '$want'" [ "$GOT" = "$want" ]
  expect_true "nested $nested: systemd-detect-virt -c says '$REF', fluffyscan '$GOT'" [ "$REF" = "$GOT" ]
  expect_true "nested $nested: nothing on standard error" [ ! -s "$T/stderr" ]
done
# The group left in the named hierarchy goes, and with it the hierarchy.
fs_in_root /bin/bash -c 'mkdir -p /mnt/h && mount -t cgroup -o none,name=systemd cgroup /mnt/h &&
  rmdir "/mnt/h/$1" && umount /mnt/h' _ "$group"
fs_end

fs_begin vm
fs_colors "$DEFAULT_COLORS"
clean
DMI=/sys/class/dmi/id
# Firmware that systemd believes before it asks the CPU.
fs_rootfile $DMI/sys_vendor $'innotek GmbH\n'
fs_rootfile $DMI/product_name $'VirtualBox\n'
same "VirtualBox" vm -v oracle
fs_rootfile $DMI/product_name $'HVM domU\n'
fs_rootfile $DMI/sys_vendor $'Xen\n'
same "Xen HVM" vm -v xen
fs_rootfile $DMI/sys_vendor $'Parallels Software International Inc.\n'
fs_rootfile $DMI/product_name $'Parallels Virtual Platform\n'
same "Parallels" vm -v parallels
fs_rootfile $DMI/sys_vendor $'Amazon EC2\n'
fs_rootfile $DMI/product_name $'m5.large\n'
same "EC2" vm -v amazon
clean
fs_rootfile /proc/cpuinfo $'processor\t: 0\nvendor_id\t: User Mode Linux\nmodel name\t: UML\n\n'
same "User Mode Linux" vm -v uml
clean
fs_rootfile /proc/xen/capabilities ''
same "/proc/xen of a guest" vm -v xen
# From here on systemd-detect-virt answers from CPUID, which the program asks too: whatever this machine's CPU
# says (here "kvm"), both give the same answer over the same files.
# agrees WHAT KEYWORD FLAG: fluffyscan and systemd-detect-virt give one answer.
agrees() {
  ours "$2"
  reference "$3"
  expect_true "$1: systemd-detect-virt $3 says '$REF', fluffyscan '$GOT'" [ -n "$REF" -a "$REF" = "$GOT" ]
  expect_true "$1: nothing on standard error" [ ! -s "$ERR" ]
}
clean
agrees "no files" vm -v
echo "systemd-detect-virt on this machine, with no files: $REF"
fs_rootfile /proc/xen/capabilities $'control_d\n'
agrees "Xen's dom0" vm -v
clean
fs_rootfile $DMI/sys_vendor $'Amazon EC2\n'
fs_rootfile $DMI/product_name $'m5.metal\n'
agrees "EC2 bare metal" vm -v
clean
fs_rootfile $DMI/sys_vendor $'QEMU\n'
fs_rootfile $DMI/product_name $'Standard PC (Q35 + ICH9, 2009)\n'
agrees "QEMU firmware" vm -v
fs_rootfile $DMI/product_name $'KVM\n'
agrees "a product named KVM before the vendor" vm -v
clean
fs_rootfile $DMI/sys_vendor $'Microsoft Corporation\n'
fs_rootfile $DMI/product_version $'Hyper-V UEFI Release v4.1\n'
agrees "Hyper-V's product version" vm -v
clean
fs_rootfile $DMI/sys_vendor $'VMware, Inc.\n'
agrees "VMware" vm -v
clean
fs_rootfile /sys/hypervisor/type $'xen\n'
agrees "/sys/hypervisor/type" vm -v
clean
printf 'linux,kvm\0' | { mkdir -p "$FIX/rootfs/proc/device-tree/hypervisor" && cat >"$FIX/rootfs/proc/device-tree/hypervisor/compatible"; }
agrees "the device tree's hypervisor node" vm -v
clean
# Every name of systemd's DMI table, in its order, in each file it reads (product_name first, which tells KVM
# from QEMU; product_version last, which names Hyper-V), alone and behind the name before it in the table:
# the first file that names one decides, and within a file the first name of the table that it begins with.
dmi_names=(KVM OpenStack KubeVirt 'Amazon EC2' QEMU VMware VMW 'innotek GmbH' VirtualBox Xen Bochs Parallels BHYVE
  Hyper-V 'Apple Virtualization' 'Google Compute Engine')
for file in product_name sys_vendor board_vendor bios_vendor product_version; do
  for name in "${dmi_names[@]}"; do
    clean
    fs_rootfile "$DMI/$file" "$name Virtual Machine"$'\n'
    agrees "$file '$name Virtual Machine'" vm -v
  done
done
# Between files: product_name over sys_vendor, sys_vendor over board_vendor and so on, whatever the table's order.
clean
fs_rootfile $DMI/product_name $'Google Compute Engine\n'
fs_rootfile $DMI/sys_vendor $'Google\n'
fs_rootfile $DMI/bios_vendor $'Google\n'
ours vm
reference -v
expect_true "Google Compute Engine: vm is '$GOT', systemd-detect-virt -v '$REF', both 'google'" [ "$GOT" = google -a "$REF" = google ]
fs_rootfile $DMI/product_name $'Standard PC\n'
fs_rootfile $DMI/sys_vendor $'QEMU\n'
fs_rootfile $DMI/board_vendor $'innotek GmbH\n'
agrees "sys_vendor before board_vendor" vm -v
fs_rootfile $DMI/sys_vendor $'Dell Inc.\n'
fs_rootfile $DMI/bios_vendor $'Xen\n'
agrees "board_vendor before bios_vendor" vm -v
fs_rootfile $DMI/board_vendor $'Dell Inc.\n'
fs_rootfile $DMI/product_version $'Hyper-V UEFI\n'
agrees "bios_vendor before product_version" vm -v
# A name inside the value, not at its start, names nothing.
clean
fs_rootfile $DMI/product_name $'My Google Compute Engine\n'
agrees "a name not at the start" vm -v
clean
fs_rootfile /proc/cpuinfo $'processor\t: 0\nvendor_id\t: GenuineIntel\nflags\t\t: fpu vme hypervisor lahf_lm\n\n'
agrees "the CPU's hypervisor flag" vm -v
fs_rootfile /proc/cpuinfo $'processor\t: 0\nvendor_id\t: GenuineIntel\nflags\t\t: fpu vme lahf_lm\n\nflags\t\t: hypervisor\n'
agrees "no flag on the first processor" vm -v
fs_end
