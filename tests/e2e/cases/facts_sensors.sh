# cpuTemp through the real binary, against sensors (lm-sensors) over the same fixture hwmon tree: libsensors
# reads only a /sys whose file system is sysfs, so sensors runs with a one-function preload that gives the
# fixture /sys that type (statfs); it reads the same files through the same paths. Thermal zones, which
# sensors does not read, are checked against their fixtures alone.
. "$(dirname "$0")/../harness.sh"

SENSORS=/usr/bin/sensors
[ -x "$SENSORS" ] || { echo "FAILED: $SENSORS is needed (Debian package lm-sensors)" >&2; exit 1; }

fs_begin cpu-temp
fs_colors "$DEFAULT_COLORS"
cat >"$T/sysfs-type.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>
#include <sys/vfs.h>
#define SYSFS_MAGIC 0x62656572
int statfs(const char *path, struct statfs *buf) {
  int (*real)(const char *, struct statfs *) = (int (*)(const char *, struct statfs *))dlsym(RTLD_NEXT, "statfs");
  int r = real(path, buf);
  if (r == 0 && strcmp(path, "/sys") == 0) buf->f_type = SYSFS_MAGIC;
  return r;
}
C
cc -shared -fPIC -o "$T/sysfs-type.so" "$T/sysfs-type.c" -ldl || { echo "FAILED: cannot build the preload" >&2; exit 1; }
# chan HWMON N LABEL INPUT: one temperature channel (no label file when LABEL is empty).
chan() {
  if [ -n "$3" ]; then fs_rootfile "/sys/class/hwmon/$1/temp$2_label" "$3"$'\n'; fi
  fs_rootfile "/sys/class/hwmon/$1/temp$2_input" "$4"$'\n'
}
chip() { fs_rootfile "/sys/class/hwmon/$1/name" "$2"$'\n'; }
ours() {
  fs_conf $'infoln * cpuTemp\n'
  fs_run_once --noascii --nouwu
  GOT=$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" "$OUT")
}
# reference DRIVER LABEL: the reading sensors prints for LABEL of the chip DRIVER, without its plus sign.
reference() {
  REF=$(fs_in_root /usr/bin/env LD_PRELOAD="$T/sysfs-type.so" "$SENSORS" 2>/dev/null |
    awk -v chip="$1-" -v label="$2:" 'index($0, chip) == 1 { on = 1; next } /^$/ { on = 0 }
      on && index($0, label) == 1 { v = substr($0, length(label) + 1); sub(/^ +/, "", v); sub(/ +$/, "", v); sub(/^\+/, "", v); print v; exit }')
}
# same WHAT DRIVER LABEL VALUE: cpuTemp and sensors both show VALUE.
same() {
  ours
  reference "$2" "$3"
  expect_true "$1: cpuTemp '$GOT', expected '$4'" [ "$GOT" = "$4" ]
  expect_true "$1: sensors says '$REF'" [ "$REF" = "$GOT" ]
}
# An AMD machine: k10temp's Tctl (temp1), not its CCD channels nor the NVMe drive listed before it.
chip hwmon0 nvme
chan hwmon0 1 Composite 38850
chip hwmon1 k10temp
chan hwmon1 3 Tccd1 51000
chan hwmon1 1 Tctl 54125
same "k10temp" k10temp Tctl '54.1°C'
# The JSON report has the reading as a number of degrees, to the tenth the display shows.
fs_exec --json </dev/null >"$T/json" 2>/dev/null
expect_true "--json cpuTemp: $(jq -c .cpuTemp "$T/json")" [ "$(jq -c .cpuTemp "$T/json")" = 54.1 ]
# zenpower: Tdie.
fs_nofix /sys
chip hwmon0 zenpower
chan hwmon0 1 Tdie 61875
chan hwmon0 2 Tctl 71875
same "zenpower" zenpower Tdie '61.9°C'
# Intel: coretemp's package, with 16 cores beside it; below zero too.
fs_nofix /sys
chip hwmon3 coretemp
chan hwmon3 1 'Package id 0' 47000
for ((i = 2; i < 18; i++)); do chan hwmon3 $i "Core $((i - 2))" 45000; done
same "coretemp" coretemp 'Package id 0' '47.0°C'
chan hwmon3 1 'Package id 0' -4950
same "coretemp below zero" coretemp 'Package id 0' '-5.0°C'
# A Raspberry Pi: cpu_thermal's one channel has no label (sensors calls it temp1).
fs_nofix /sys
chip hwmon0 cpu_thermal
chan hwmon0 1 '' 43312
same "cpu_thermal" cpu_thermal temp1 '43.3°C'
# No CPU monitor: the thermal zone of the package (sensors shows nothing of it).
fs_nofix /sys
chip hwmon0 acpitz
chan hwmon0 1 '' 27800
fs_rootfile /sys/class/thermal/thermal_zone0/type $'acpitz\n'
fs_rootfile /sys/class/thermal/thermal_zone0/temp $'27800\n'
fs_rootfile /sys/class/thermal/thermal_zone1/type $'x86_pkg_temp\n'
fs_rootfile /sys/class/thermal/thermal_zone1/temp $'49000\n'
ours
expect_true "x86_pkg_temp zone: '$GOT'" [ "$GOT" = '49.0°C' ]
# Nothing at all, and readings that are no numbers.
fs_nofix /sys
ours
expect_true "no monitors: '$GOT'" [ -z "$GOT" ]
fs_exec --json </dev/null >"$T/json" 2>/dev/null
expect_true "--json cpuTemp without monitors: $(jq -c .cpuTemp "$T/json")" [ "$(jq -c .cpuTemp "$T/json")" = null ]
chip hwmon0 k10temp
chan hwmon0 1 Tctl 'N/A'
mkdir -p "$(fs_fixture /sys/class/thermal/thermal_zone0)"
mkfifo "$(fs_fixture /sys/class/thermal/thermal_zone0/type)"
FS_WRAP=(/usr/bin/timeout 20)
ours
expect_true "garbage and a FIFO: '$GOT'" [ -z "$GOT" ]
expect_stderr ''
expect_rc 0
FS_WRAP=()
fs_end
