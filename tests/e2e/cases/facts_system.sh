# The kernel, machine, CPU, memory and disk keywords against fixture /proc and /sys files: each value, each
# with its files missing, uwu on and off, and hostile files (a 10 MB cpuinfo, FIFOs and directories in place
# of files) that must end quickly with an empty or correct value.
. "$(dirname "$0")/../harness.sh"

# rows VALUE...: the display of one "infoln * KEYWORD" row per value, with --noascii.
rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }
expect_rows() { expect_stdout "$(rows "$@")"$'\n'; }
layout() { local k s=; for k in "$@"; do s+="infoln * $k"$'\n'; done; fs_conf "$s"; }

CPUINFO=$'processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n\n'
CPUINFO+=$'processor\t: 1\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n\n'
MEMINFO=$'MemTotal:       16273980 kB\nMemFree:         1000000 kB\nMemAvailable:    9761080 kB\n'
MEMINFO+=$'SwapTotal:       8388608 kB\nSwapFree:        7864320 kB\n'
CPUSYS=/sys/devices/system/cpu
DMI=/sys/devices/virtual/dmi/id

# The root of the run on a tmpfs of 4 MiB holding 1 MiB of data, so statvfs("/") has exact figures. Used only
# where no fixture lands in the root itself (fixtures under /proc go to its own tmpfs).
tmpfs_root() {
  FS_WRAP=("${FS_NS[@]}" "$T" /bin/bash -c \
    'mkdir -p "$0/.root" && mount -t tmpfs -o size=4m fluffyscan-root "$0/.root" &&
     head -c 1048576 /dev/zero >"$0/.root/filler" && exec "$@"' "$T")
}

fs_begin system-facts
fs_colors "$DEFAULT_COLORS"
layout kernel arch hostModel cpu memoryUsage swapUsage
fs_rootfile /proc/sys/kernel/ostype $'Linux\n'
fs_rootfile /proc/sys/kernel/osrelease $'6.1.0-18-amd64\n'
fs_rootfile /proc/sys/kernel/arch $'riscv64\n'
fs_rootfile $DMI/product_name $'20XW0026GE\n'
fs_rootfile $DMI/product_version $'ThinkPad X1 Carbon Gen 9\n'
fs_rootfile /proc/cpuinfo "$CPUINFO"
fs_rootfile $CPUSYS/online $'0-3,6,8-10\n'
# The largest clock of all policies; one that is not a number is passed over.
fs_rootfile $CPUSYS/cpufreq/policy0/cpuinfo_max_freq $'3900000\n'
fs_rootfile $CPUSYS/cpufreq/policy4/cpuinfo_max_freq $'4200000\n'
fs_rootfile $CPUSYS/cpufreq/policy8/cpuinfo_max_freq $'fast\n'
fs_meminfo "$MEMINFO"
fs_run --noascii --nouwu
expect_rows 'Linux 6.1.0-18-amd64' riscv64 '20XW0026GE (ThinkPad X1 Carbon Gen 9)' \
  'Intel Core i7-8650U (8) @ 4.20 GHz' '6.21 GiB / 15.52 GiB (40%)' '512.00 MiB / 8.00 GiB (6%)'
expect_stderr ''
expect_rc 0
# Values pass through the uwu transform and the styling like any other.
fs_conf $'infoln red kernel\ninfoln red|nouwu kernel'
fs_run --noascii
expect_stdout "  ${RED}LinUwUx 6.1.0-18-amd64${RST}"$'\n'"  ${RED}Linux 6.1.0-18-amd64${RST}"$'\n'
fs_end

fs_begin system-facts-missing
fs_colors "$DEFAULT_COLORS"
layout kernel arch hostModel cpu memoryUsage swapUsage
fs_nofix /proc/meminfo
# Without the kernel's files, the kernel's own uname answers for kernel and arch.
fs_run --noascii --nouwu
expect_rows "$(/bin/uname -s) $(/bin/uname -r)" "$(/bin/uname -m)" '' '' '' ''
expect_stderr ''
expect_rc 0
# One of the two kernel files is not enough; placeholders give way to the device tree; no CPU list counts
# processor lines; no MemAvailable estimates it; no swap is "Disabled".
fs_rootfile /proc/sys/kernel/osrelease $'6.1.0-18-amd64\n'
fs_rootfile $DMI/product_name $'To be filled by O.E.M.\n'
fs_rootfile $DMI/product_version $'1.0\n'
mkdir -p "$FIX/rootfs/sys/firmware/devicetree/base"
printf 'Raspberry Pi 4 Model B Rev 1.4\0' >"$FIX/rootfs/sys/firmware/devicetree/base/model"
fs_rootfile /proc/cpuinfo "$CPUINFO"
fs_meminfo $'MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 300 kB\nSReclaimable: 50 kB\nShmem: 100 kB\n'
fs_run --noascii --nouwu
expect_rows "$(/bin/uname -s) $(/bin/uname -r)" "$(/bin/uname -m)" 'Raspberry Pi 4 Model B Rev 1.4' \
  'Intel Core i7-8650U (2)' '600.00 KiB / 1000.00 KiB (60%)' Disabled
expect_stderr ''
fs_end

# MemAvailable 0: available falls back to MemFree, as free shows on the same file; memoryUsed is MemTotal - MemFree.
fs_begin memory-available-zero
fs_colors "$DEFAULT_COLORS"
layout memoryUsage memoryUsed
fs_meminfo $'MemTotal: 2097152 kB\nMemFree: 524288 kB\nMemAvailable: 0 kB\nBuffers: 50 kB\nCached: 300000 kB\n'
fs_run --noascii --nouwu
free_used=$(fs_in_root /usr/bin/free -k | /usr/bin/awk '$1 == "Mem:" { print $3 }')
expect_true "free says 1572864 KiB used (got $free_used)" [ "$free_used" = 1572864 ]
expect_rows '1.50 GiB / 2.00 GiB (75%)' 1536
expect_stderr ''
fs_end

fs_begin cpu-names-lists-policies
fs_colors "$DEFAULT_COLORS"
layout cpu
# What is left around a dropped mark does not join into a new one; "32-Cores" goes like "32-Core"; a CPU listed
# twice counts once.
fs_rootfile /proc/cpuinfo $'processor\t: 0\nmodel name\t: AMD Ryzen Threadripper PRO 5975WX 32-Cores\n'
fs_rootfile $CPUSYS/online $'0-3,0-3,2\n'
fs_run --noascii --nouwu
expect_rows 'AMD Ryzen Threadripper PRO 5975WX (4)'
fs_rootfile /proc/cpuinfo $'processor\t: 0\nmodel name\t: Intel((TM)R) Xeon\n'
# 17,000 policies (one run: each copies them), more than are read: the first 16,384 by name hold policy0 (5 GHz) and not policy9999 (9 GHz),
# whatever order the folder lists them in.
mkdir -p "$FIX/rootfs$CPUSYS/cpufreq"
(cd "$FIX/rootfs$CPUSYS/cpufreq" && printf 'policy%d\n' {0..16999} | xargs mkdir)
echo 5000000 >"$FIX/rootfs$CPUSYS/cpufreq/policy0/cpuinfo_max_freq"
echo 9000000 >"$FIX/rootfs$CPUSYS/cpufreq/policy9999/cpuinfo_max_freq"
fs_run_once --noascii --nouwu
expect_rows 'Intel Xeon (4) @ 5.00 GHz'
expect_stderr ''
fs_end

# Without cpufreq (a virtual machine): the clock is the highest "cpu MHz" of /proc/cpuinfo, for cpu and for
# cpuFrequency, whose current clock is scaling_cur_freq where cpufreq is there.
fs_begin cpu-clocks
fs_colors "$DEFAULT_COLORS"
layout cpu cpuFrequency
vm=$'processor\t: 0\nmodel name\t: Intel Xeon Processor (Icelake)\ncpu MHz\t\t: 2596.130\n\n'
vm+=$'processor\t: 1\nmodel name\t: Intel Xeon Processor (Icelake)\ncpu MHz\t\t: 2596.130\n\n'
fs_rootfile /proc/cpuinfo "$vm"
fs_rootfile $CPUSYS/online $'0-1\n'
fs_run --noascii --nouwu
expect_rows 'Intel Xeon (Icelake) (2) @ 2.60 GHz' '2.60 GHz / 2.60 GHz'
expect_stderr ''
# Processors past the first 4 KiB of /proc/cpuinfo, at different clocks: the highest, wherever it is.
vm=
for i in $(seq 0 47); do
  vm+=$(printf 'processor\t: %d\nmodel name\t: AMD EPYC 7B13\nflags\t\t: %s\ncpu MHz\t\t: %s\n\n' "$i" \
    "$(printf 'fpu%.0s ' {1..30})" "$([ "$i" = 41 ] && echo 3049.998 || echo 2449.998)")$'\n\n'
done
fs_rootfile /proc/cpuinfo "$vm"
fs_rootfile $CPUSYS/online $'0-47\n'
fs_run --noascii --nouwu
expect_rows 'AMD EPYC 7B13 (48) @ 3.05 GHz' '3.05 GHz / 3.05 GHz'
# With cpufreq: the policies' highest current and highest maximum clocks; cpu MHz is not asked for.
fs_rootfile $CPUSYS/cpufreq/policy0/cpuinfo_max_freq $'4200000\n'
fs_rootfile $CPUSYS/cpufreq/policy0/scaling_cur_freq $'1895321\n'
fs_rootfile $CPUSYS/cpufreq/policy1/cpuinfo_max_freq $'3900000\n'
fs_rootfile $CPUSYS/cpufreq/policy1/scaling_cur_freq $'2612000\n'
fs_run --noascii --nouwu
expect_rows 'AMD EPYC 7B13 (48) @ 4.20 GHz' '2.61 GHz / 4.20 GHz'
# Neither cpufreq nor cpu MHz (an ARM board): no clock.
fs_nofix $CPUSYS/cpufreq
fs_rootfile /proc/cpuinfo $'processor\t: 0\nBogoMIPS\t: 108.00\nHardware\t: BCM2835\n'
fs_run --noascii --nouwu
expect_rows 'BCM2835 (48)' ''
expect_stderr ''
fs_end

fs_begin disk-usage
fs_colors "$DEFAULT_COLORS"
layout diskUsage
tmpfs_root
# The last mount on "/" is the one in sight.
fs_rootfile /proc/mounts $'rootfs / rootfs rw 0 0\n/dev/nvme0n1p2 / ext4 rw,relatime 0 0\nproc /proc proc rw 0 0\n'
fs_run --noascii --nouwu
expect_rows '1.00 MiB / 4.00 MiB (25%) - ext4'
expect_stderr ''
expect_rc 0
# Without /proc/mounts, or without a line for "/", there is no type.
rm "$FIX/rootfs/proc/mounts"
fs_run --noascii --nouwu
expect_rows '1.00 MiB / 4.00 MiB (25%)'
fs_rootfile /proc/mounts $'proc /proc proc rw 0 0\n'
fs_run --noascii --nouwu
expect_rows '1.00 MiB / 4.00 MiB (25%)'
FS_WRAP=()
fs_end

# elapsed_ms COMMAND...: runs COMMAND and sets MS to its wall time in milliseconds.
elapsed_ms() {
  local t0
  t0=$(date +%s%N)
  "$@"
  MS=$((($(date +%s%N) - t0) / 1000000))
}

fs_begin system-facts-hostile
fs_colors "$DEFAULT_COLORS"
layout hostModel cpu memoryUsage swapUsage
FS_WRAP=(/usr/bin/timeout 20)
# A directory in place of /proc/meminfo throughout.
fs_nofix /proc/meminfo
mkdir "$(fs_fixture /proc/meminfo)"
# 10 MB of processor lines and the name at the very end, with no CPU list: all of it is counted.
mkdir -p "$FIX/rootfs/proc"
awk 'BEGIN { for (i = 0; i < 600000; i++) printf "processor\t: %d\n", i; print "model name\t: Late CPU" }' \
  >"$FIX/rootfs/proc/cpuinfo"
elapsed_ms fs_run --noascii --nouwu
expect_rows '' 'Late (600000)' '' ''
expect_rc 0
expect_true "a 10 MB cpuinfo read in ${MS} ms, not under 5 s" [ "$MS" -lt 5000 ]
# 10 MB of NUL bytes and no line feed: one line cut short, no name.
head -c 10000000 /dev/zero >"$FIX/rootfs/proc/cpuinfo"
fs_run --noascii --nouwu
expect_rows '' '' '' ''
expect_rc 0
# FIFOs with no writer in place of /sys files, and directories in place of /proc files: no wait, no value.
fs_rootfile /proc/cpuinfo "$CPUINFO"
mkdir -p "$FIX/rootfs$DMI" "$FIX/rootfs$CPUSYS/cpufreq/policy0"
mkfifo "$FIX/rootfs$DMI/product_name" "$FIX/rootfs$CPUSYS/online" "$FIX/rootfs$CPUSYS/cpufreq/policy0/cpuinfo_max_freq"
elapsed_ms fs_run --noascii --nouwu
expect_rows '' 'Intel Core i7-8650U (2)' '' ''
expect_stderr ''
expect_rc 0
expect_true "FIFOs read in ${MS} ms, not under 5 s" [ "$MS" -lt 5000 ]
rm -r "$FIX/rootfs/proc/cpuinfo"
mkdir "$FIX/rootfs/proc/cpuinfo"
fs_run --noascii --nouwu
expect_rows '' '' '' ''
expect_rc 0
FS_WRAP=()
fs_end

fs_begin cpuinfo-read-as-far-as-needed
# 512 processors, the count from the online list and the clock from cpufreq: the name is in the first lines,
# so the program reads one small piece of the file, not its 380 kB.
fs_colors "$DEFAULT_COLORS"
layout cpu
for ((i = 0; i < 512; i++)); do
  printf 'processor\t: %d\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) Gold 6338 CPU @ 2.00GHz\n' "$i"
  printf 'flags\t\t: %s\n\n' "$(printf 'fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov %.0s' {1..20})"
done >"$T/cpuinfo"
fs_rootfile /proc/cpuinfo "$(cat "$T/cpuinfo")"
fs_rootfile $CPUSYS/online $'0-511\n'
fs_rootfile $CPUSYS/cpufreq/policy0/cpuinfo_max_freq $'2000000\n'
# cpuinfo_bytes: how many bytes of /proc/cpuinfo the run read, over how many opens.
cpuinfo_bytes() {
  fs_in_root /usr/bin/strace -qq -e trace=openat,read,close -o "$T/trace" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" \
    --noascii </dev/null >"$T/stdout" 2>"$T/stderr"
  opens=$(grep -c '^openat(.*"/proc/cpuinfo"' "$T/trace")
  fd=$(sed -n 's/^openat(.*"\/proc\/cpuinfo".* = \([0-9]*\)$/\1/p' "$T/trace" | head -1)
  # Up to the close of that descriptor: a sanitizer runtime reads its own files on the same number later.
  read_bytes=$(awk -v fd="$fd" '/"\/proc\/cpuinfo"/ { on = 1 } on && index($0, "close(" fd ")") == 1 { exit }
    on && index($0, "read(" fd ",") == 1 { sub(/.*= /, ""); n += $0 } END { print n + 0 }' "$T/trace")
  echo "cpuinfo: $read_bytes of $(stat -c %s "$T/cpuinfo") bytes read, $opens opens"
}
cpuinfo_bytes
expect_file stdout "$T/stdout" "$(rows 'Intel Xeon Gold 6338 (512) @ 2.00 GHz')"$'\n'
expect_true "cpuinfo read only in part ($read_bytes bytes)" test -n "$fd" -a "$read_bytes" -gt 0 -a "$read_bytes" -le 4096
# Without cpufreq the clock is the highest "cpu MHz" of all processors: the file is read whole, once.
fs_nofix $CPUSYS/cpufreq
awk '/^flags/ { print "cpu MHz\t\t: " (++n == 300 ? "2194.844" : "2000.000") } { print }' "$T/cpuinfo" >"$T/cpuinfo.mhz"
mv "$T/cpuinfo.mhz" "$T/cpuinfo"
fs_rootfile /proc/cpuinfo "$(cat "$T/cpuinfo")"$'\n'
cpuinfo_bytes
expect_file stdout "$T/stdout" "$(rows 'Intel Xeon Gold 6338 (512) @ 2.19 GHz')"$'\n'
expect_true "cpuinfo read whole, once ($read_bytes bytes, $opens opens)" \
  [ "$read_bytes/$opens" = "$(stat -c %s "$(fs_fixture /proc/cpuinfo)")/1" ]
fs_end
