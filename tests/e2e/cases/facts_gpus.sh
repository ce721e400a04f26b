# gpus through the real binary, against lspci -nn -d ::03xx run in the same private root over the same fixture
# sysfs tree and the system's pci.ids: the names, the order (the boot adapter first), ids pci.ids does not
# have, the bus when no card has a driver, nothing at all, and hostile trees.
. "$(dirname "$0")/../harness.sh"

LSPCI=/usr/bin/lspci
[ -x "$LSPCI" ] || { echo "FAILED: $LSPCI is needed (Debian packages pciutils, hwdata)" >&2; exit 1; }

# pcidev ADDRESS VENDOR DEVICE CLASS [BOOT_VGA] [CARD]: a PCI function as sysfs has it (its files, the first 64
# bytes of its configuration space for lspci, the bus's link to it), and the drm card whose device it is.
pcidev() {
  local dir=/sys/devices/pci0000:00/$1
  fs_rootfile "$dir/vendor" "0x$2"$'\n'
  fs_rootfile "$dir/device" "0x$3"$'\n'
  fs_rootfile "$dir/class" "0x$4"$'\n'
  if [ -n "${5:-}" ]; then fs_rootfile "$dir/boot_vga" "$5"$'\n'; fi
  # vendor, device (little-endian), command, status, revision 1, then the class code low byte first.
  { printf "\\x${2:2:2}\\x${2:0:2}\\x${3:2:2}\\x${3:0:2}\\0\\0\\0\\0\\x01\\x${4:4:2}\\x${4:2:2}\\x${4:0:2}"; head -c 52 /dev/zero; } \
    >"$(fs_fixture "$dir/config")"
  mkdir -p "$(fs_fixture /sys/bus/pci/devices)"
  ln -sfn "../../../devices/pci0000:00/$1" "$(fs_fixture "/sys/bus/pci/devices/$1")"
  if [ -n "${6:-}" ]; then
    mkdir -p "$(fs_fixture "/sys/class/drm/$6")"
    ln -sfn "../../../devices/pci0000:00/$1" "$(fs_fixture "/sys/class/drm/$6/device")"
  fi
}
# ours: the gpus value, one adapter a line, in $GOT.
ours() {
  fs_conf $'infoln * gpus\n'
  fs_run_once --noascii --nouwu
  GOT=$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" -e 's/, /\n/g' "$OUT")
}
# reference: lspci's display devices as the keyword names them, in lspci's order (by address), in $REF: the
# text after the class, without the revision and the ids, the three largest vendors by their short names,
# and the ids where lspci says "Device" for a name pci.ids does not have.
reference() {
  REF=$(fs_in_root "$LSPCI" -nn -d ::03xx 2>/dev/null | sed -E \
    -e 's/^[^ ]+ [^[]*\[03[0-9a-f]{2}\]: //' -e 's/ \(rev [0-9a-f]+\)$//' \
    -e 's/^(.* )?Device \[([0-9a-f]{4}:[0-9a-f]{4})\]$/\1{\2}/' -e 's/ \[[0-9a-f]{4}:[0-9a-f]{4}\]$//' \
    -e 's/\{(.*)\}$/[\1]/' \
    -e 's/^Advanced Micro Devices, Inc\. \[AMD(\/ATI)?\] /AMD /' -e 's/^Intel Corporation /Intel /' \
    -e 's/^NVIDIA Corporation /NVIDIA /')
}
# by_address: $GOT in address order, for the comparison with lspci (the keyword puts the boot adapter first).
sorted_as() { local want=$1; shift; printf '%s\n' "$@" | awk -v w="$want" 'BEGIN { n = split(w, o, "\n") } { l[NR] = $0 } END { for (i = 1; i <= n; i++) print l[o[i]] }'; }

fs_begin gpus
fs_colors "$DEFAULT_COLORS"
# The discrete adapter is the boot adapter here, so it comes first; a sound device is no display device; a
# 3D controller (0302) is one.
pcidev 0000:00:02.0 8086 3e92 030000 0 card0
pcidev 0000:01:00.0 1002 73bf 030000 1 card1
pcidev 0000:00:1f.3 8086 a348 040300
pcidev 0000:02:00.0 10de 2684 030200 '' card2
ours
reference
mapfile -t got <<<"$GOT"
mapfile -t ref <<<"$REF"
expect_true "three adapters: '$GOT'" [ ${#got[@]} = 3 ]
expect_true "the boot adapter first: '${got[0]}' is lspci's second, '${ref[1]}'" [ "${got[0]}" = "${ref[1]}" ]
expect_true "then in address order: '${got[1]}', '${got[2]}' against '${ref[0]}', '${ref[2]}'" \
  [ "${got[1]}" = "${ref[0]}" -a "${got[2]}" = "${ref[2]}" ]
expect_true "short vendor names: '${got[0]}'" [ "${got[0]#AMD Navi}" != "${got[0]}" ]
# The JSON report has the same names as a list.
fs_exec --json </dev/null >"$T/json" 2>/dev/null
expect_true "--json gpus: $(jq -c .gpus "$T/json")" [ "$(jq -r '.gpus[]' "$T/json")" = "$GOT" ]
expect_stderr ''
# Ids pci.ids does not have: a device of a known vendor, and QEMU's standard VGA, whose vendor it lacks.
fs_nofix /sys
pcidev 0000:00:02.0 8086 0001 030000 1 card0
pcidev 0000:00:03.0 1234 1111 030000 0 card1
ours
reference
expect_true "unknown ids as lspci shows them: '$GOT' against '$REF'" [ "$GOT" = "$REF" ]
expect_true "unknown ids: '$GOT'" [ "$GOT" = $'Intel [8086:0001]\n[1234:1111]' ]
# No card with a driver: the bus is read, as lspci reads it.
fs_nofix /sys/class/drm
ours
expect_true "the bus without drm cards: '$GOT' against '$REF'" [ "$GOT" = "$REF" ]
# Nothing in /sys.
fs_nofix /sys
ours
reference
expect_true "no devices: '$GOT', lspci '$REF'" [ -z "$GOT" -a -z "$REF" ]
fs_exec --json </dev/null >"$T/json" 2>/dev/null
expect_true "--json gpus without devices: $(jq -c .gpus "$T/json")" [ "$(jq -c .gpus "$T/json")" = '[]' ]
expect_stderr ''
fs_end

# gpuDriver: the driver each adapter of gpus has, in gpus' order (the boot adapter first), against the "Kernel
# driver in use" lines of lspci -k over the same tree; an adapter without a driver is left out.
fs_begin gpu-drivers
fs_colors "$DEFAULT_COLORS"
# driver ADDRESS NAME: the device bound to NAME, as sysfs links it.
driver() {
  mkdir -p "$(fs_fixture "/sys/bus/pci/drivers/$2")"
  ln -sfn "../../../bus/pci/drivers/$2" "$(fs_fixture "/sys/devices/pci0000:00/$1/driver")"
}
# lspci_drivers: lspci -k's drivers, one a line, in gpus' order (that of $ORDER, a list of addresses).
lspci_drivers() {
  fs_in_root "$LSPCI" -k -D -d ::03xx 2>/dev/null | awk -v order="$ORDER" '
    /^[^\t]/ { at = $1 } /^\tKernel driver in use: / { d[at] = $5 }
    END { n = split(order, o, " "); for (i = 1; i <= n; i++) if (o[i] in d) print d[o[i]] }'
}
# ours_drivers: the gpuDriver value, one a line, in $GOT.
ours_drivers() {
  fs_conf $'infoln * gpuDriver\n'
  fs_run_once --noascii --nouwu
  GOT=$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" -e 's/, /\n/g' "$OUT")
}
pcidev 0000:00:02.0 8086 3e92 030000 0 card0
pcidev 0000:01:00.0 10de 2684 030000 1 card1
pcidev 0000:02:00.0 1002 73bf 030000 0 card2
pcidev 0000:00:1f.3 8086 a348 040300
driver 0000:00:02.0 i915
driver 0000:01:00.0 nvidia
driver 0000:02:00.0 amdgpu
driver 0000:00:1f.3 snd_hda_intel
ORDER="0000:01:00.0 0000:00:02.0 0000:02:00.0"
ours_drivers
want=$(lspci_drivers)
expect_true "drivers as lspci -k has them, the boot adapter's first: '$GOT' against '$want'" \
  [ "$GOT" = "$want" -a "$want" = $'nvidia\ni915\namdgpu' ]
fs_exec --json </dev/null >"$T/json" 2>/dev/null
expect_true "--json gpuDriver: $(jq -c .gpuDriver "$T/json")" [ "$(jq -c .gpuDriver "$T/json")" = '["nvidia","i915","amdgpu"]' ]
expect_true "--json gpus in the same order: $(jq -c .gpus "$T/json")" [ "$(jq -r '.gpus[0]' "$T/json")" = "NVIDIA AD102 [GeForce RTX 4090]" ]
# No drm card: the bus, where one adapter is bound to vfio-pci and one to no driver.
fs_nofix /sys
pcidev 0000:00:02.0 8086 3e92 030000 1
pcidev 0000:01:00.0 10de 2684 030000 0
driver 0000:01:00.0 vfio-pci
ORDER="0000:00:02.0 0000:01:00.0"
ours_drivers
want=$(lspci_drivers)
expect_true "the bus: '$GOT' against '$want'" [ "$GOT" = "$want" -a "$want" = vfio-pci ]
expect_stderr ''
fs_end

fs_begin gpus-hostile
fs_colors "$DEFAULT_COLORS"
FS_WRAP=(/usr/bin/timeout 20)
# 100 cards of one adapter each: only the first 64 cards in name order are looked at (card0, card1, card10..).
for ((i = 0; i < 100; i++)); do pcidev "0000:$(printf '%02x' $i):00.0" 8086 3e92 030000 0 "card$i"; done
# Connectors and render nodes are no cards.
mkdir -p "$(fs_fixture /sys/class/drm/card0-HDMI-A-1)" "$(fs_fixture /sys/class/drm/renderD128)"
ours
expect_true "64 of 100 cards: $(wc -l <<<"$GOT")" [ "$(wc -l <<<"$GOT")" = 64 ]
# A FIFO for a class file, garbage ids, a link that leads nowhere.
fs_nofix /sys
pcidev 0000:00:02.0 8086 3e92 030000 1 card0
rm "$(fs_fixture /sys/devices/pci0000:00/0000:00:02.0/class)"
mkfifo "$(fs_fixture /sys/devices/pci0000:00/0000:00:02.0/class)"
pcidev 0000:00:03.0 8086 3e92 030000 0 card1
fs_rootfile /sys/devices/pci0000:00/0000:00:03.0/vendor $'0x80g6\n'
mkdir -p "$(fs_fixture /sys/class/drm/card2)"
ln -s ../../../devices/nowhere "$(fs_fixture /sys/class/drm/card2/device)"
ours
expect_true "nothing from broken cards: '$GOT'" [ -z "$GOT" ]
expect_rc 0
FS_WRAP=()
fs_end
