# How often each source is read, by strace on the real binary: the display reads /etc/os-release twice (the
# logo's id and the distro keyword) and /proc/meminfo twice (memoryUsed and memoryAll) and nothing else twice;
# picture mode on a pipe reads os-release three times (the picture's id once more); every keyword again at
# every use (two memoryUsed, two username, whoami for every "--ascii="), any other keyword named twice its sources
# once; --json, on a machine with every fact, opens every path once.
. "$(dirname "$0")/../harness.sh"
. "$HERE/json/machine.sh"

# traced ARGS...: one run under strace, the program's own opens (no child followed) in $T/opens.
traced() {
  fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/strace -qq -e trace=openat -o "$T/trace" "$BIN" "$@" \
    </dev/null >"$T/stdout" 2>"$T/stderr"
  RC=$?
  # The dynamic loader's search for a sanitizer build's libraries is not the program's.
  /bin/sed -n 's/^openat([^"]*"\([^"]*\)".*/\1/p' "$T/trace" | /bin/grep -vE '\.so(\.[0-9]+)*$|^/etc/ld\.so' >"$T/opens"
}
opens() { /bin/grep -cxF "$1" "$T/opens"; }
expect_opens() { expect_true "$1 opened $(opens "$1") times, expected $2" [ "$(opens "$1")" -eq "$2" ]; }
twice() { /usr/bin/sort "$T/opens" | /usr/bin/uniq -d | /bin/grep -vxF -e /etc/os-release -e /proc/meminfo; }
expect_no_other_twice() { expect_true "opened twice: $(twice | /usr/bin/tr '\n' ' ')" [ -z "$(twice)" ]; }
# execs PROGRAM: how often the run and its children started PROGRAM, from a second trace that follows them.
execs() {
  fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/strace -f -qq -e trace=execve -o "$T/exec" "$BIN" "$@" \
    </dev/null >/dev/null 2>&1
  /bin/grep -c "execve(\"[^\"]*/$1\"" "$T/exec"
}

fs_begin reads-default-display
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
traced
expect_rc 0
expect_opens /etc/os-release 2
expect_opens /proc/meminfo 2
expect_opens /proc/uptime 1
expect_no_other_twice
fs_end

fs_begin reads-picture-mode-on-a-pipe
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
traced --usepng
expect_rc 0
expect_true "the picture went out" /bin/grep -q $'\x1b]1337;File=' "$T/stdout"
expect_opens /etc/os-release 3
expect_opens /proc/meminfo 2
expect_no_other_twice
fs_end

# The design's probes run again at every use; the sources beyond it (the settings files, DMI, cpuinfo) once.
fs_begin reads-every-use-again
machine
fs_colors "$DEFAULT_COLORS"
fs_conf $'info blue memoryUsed\ninfo blue memoryUsed\ninfo blue uptime\ninfo blue uptime\ninfo blue distro
info blue theme\ninfo blue icons\ninfo blue font\ninfo blue cursor\ninfo blue bios\ninfo blue board\ninfo blue vm
info blue cpu\ninfo blue kernel\ninfo blue packages\ninfo blue packagesDpkg'
traced --noascii
expect_rc 0
expect_opens /etc/os-release 2
expect_opens /proc/meminfo 2
expect_opens /proc/uptime 2
expect_opens "$HOMEDIR/.config/gtk-3.0/settings.ini" 1
expect_opens /proc/cpuinfo 1
expect_opens /var/lib/dpkg/status 1
expect_true "bios and vm each read bios_vendor: $(opens /sys/class/dmi/id/bios_vendor)" \
  [ "$(opens /sys/class/dmi/id/bios_vendor)" -le 1 ]
fs_conf $'info blue username\ninfo blue username\ninfo blue GPU\ninfo blue GPU'
expect_true "whoami per username and per --ascii=" [ "$(execs whoami --ascii=a --ascii=b)" -eq 4 ]
expect_true "lspci per GPU" [ "$(execs lspci)" -eq 2 ]
fs_end

# A keyword named twice reads its sources once: the folders it lists and the files in them, pci.ids and the mount
# tables too.
fs_begin reads-repeated-keywords-once
machine
# The device folders where sysfs has them, linked from the bus and the class.
GPU_DIR=/sys/devices/pci0000:00/0000:00:02.0 HWMON_DIR=/sys/devices/platform/coretemp.0/hwmon/hwmon0
fs_rootfile $GPU_DIR/class $'0x030000\n'
fs_rootfile $GPU_DIR/vendor $'0x8086\n'
fs_rootfile $GPU_DIR/device $'0x5917\n'
fs_rootfile $HWMON_DIR/name $'coretemp\n'
fs_rootfile $HWMON_DIR/temp1_label $'Package id 0\n'
fs_rootfile $HWMON_DIR/temp1_input $'54100\n'
mkdir -p "$(fs_fixture /sys/bus/pci/devices)" "$(fs_fixture /sys/class/hwmon)"
ln -s "../../..${GPU_DIR#/sys}" "$(fs_fixture /sys/bus/pci/devices/0000:00:02.0)"
ln -s "../..${HWMON_DIR#/sys}" "$(fs_fixture /sys/class/hwmon/hwmon0)"
fs_colors "$DEFAULT_COLORS"
fs_conf $'info blue battery\ninfo blue brightness\ninfo blue gpus\ninfo blue gpuDriver\ninfo blue cpuTemp
info blue loadavg\ninfo blue diskUsage\ninfo blue disks\ninfo blue battery\ninfo blue brightness\ninfo blue gpus
info blue gpuDriver\ninfo blue cpuTemp\ninfo blue loadavg\ninfo blue diskUsage\ninfo blue disks'
traced --noascii --nouwu
expect_rc 0
for shown in '87% [Discharging], 100%' 60% 'UHD Graphics 620' 54.1 '0.52 0.58 1.10'; do
  expect_true "shown twice: $shown" [ "$(/bin/grep -oF "$shown" "$T/stdout" | /usr/bin/wc -l)" -eq 2 ]
done
expect_opens /sys/class/power_supply 1
expect_opens /sys/class/hwmon 1
expect_opens /sys/class/hwmon/hwmon0 1
expect_opens /proc/loadavg 1
expect_opens /proc/mounts 1
expect_opens /proc/self/mountinfo 1
expect_no_other_twice
fs_end

fs_begin reads-json-once-each
machine
traced --json
expect_rc 0
expect_true "the report came out" /usr/bin/python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$T/stdout"
expect_opens /etc/os-release 1
expect_opens /proc/meminfo 1
expect_opens /proc/uptime 1
expect_opens /proc/cpuinfo 1
twice_json() { /usr/bin/sort "$T/opens" | /usr/bin/uniq -d; }
expect_true "opened twice by --json: $(twice_json | /usr/bin/tr '\n' ' ')" [ -z "$(twice_json)" ]
expect_true "each program ran once" [ "$(execs whoami --json)" -eq 1 ]
expect_true "gnome-shell ran once for desktopVersion" [ "$(execs gnome-shell --json)" -eq 1 ]
fs_end
