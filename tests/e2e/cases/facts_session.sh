# The session, network and device facts through the real binary: each keyword against fixture /proc and /sys
# files and the environment, the missing-file case of each, localIp in a network namespace of its own, and
# hostile trees (FIFOs, garbage, 100,000 power supplies) that must give an empty or bounded value at once.
. "$(dirname "$0")/../harness.sh"

# rows VALUE...: the display of one "infoln * KEYWORD" row per value, with --noascii.
rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }
# keywords KEYWORD...: a layout of one "infoln * KEYWORD" row per keyword.
keywords() { local k s=; for k in "$@"; do s+="infoln * $k"$'\n'; done; fs_conf "$s"; }
# blocks FIRST: the palette's text, three blanks on each of eight backgrounds from SGR FIRST on.
blocks() { local i; for ((i = $1; i < $1 + 8; i++)); do printf '%s[%dm   ' "$ESC" "$i"; done; }
# supply NAME TYPE [FILE=VALUE...]: a power supply folder with its type file and more one-line files.
supply() {
  local dir=/sys/class/power_supply/$1 kv
  fs_rootfile "$dir/type" "$2"$'\n'
  shift 2
  for kv in "$@"; do fs_rootfile "$dir/${kv%%=*}" "${kv#*=}"$'\n'; done
}
# connector NAME STATUS MODES: a drm connector, its folder under the card's device and linked from the class, as
# sysfs has them.
connector() {
  local dir=/sys/devices/pci0000:00/0000:00:02.0/drm/${1%%-*}/$1
  fs_rootfile "$dir/status" "$2"$'\n'
  fs_rootfile "$dir/modes" "$3"
  mkdir -p "$(fs_fixture /sys/class/drm)"
  ln -sfn "../../devices/pci0000:00/0000:00:02.0/drm/${1%%-*}/$1" "$(fs_fixture "/sys/class/drm/$1")"
}
# Every keyword but localIp, which needs a network namespace of its own.
ALL=(battery locale desktop resolution processes loadavg init uptimePretty palette paletteBright)

fs_begin session-facts
fs_colors "$DEFAULT_COLORS"
keywords "${ALL[@]}"
# In name order: a mains adapter, a battery behind a symlink as sysfs has them, an absent battery, a second
# battery, and a mouse's battery (scope Device), which does not power the system.
supply AC Mains online=1
supply BAT1 Battery present=0 capacity=0
supply BAT2 Battery present=1 capacity=55 status=Charging
supply hidpp_battery_0 Battery scope=Device capacity=20 status=Discharging
fs_rootfile /sys/devices/LNXSYSTM/BAT0/type $'Battery\n'
fs_rootfile /sys/devices/LNXSYSTM/BAT0/capacity $'87\n'
fs_rootfile /sys/devices/LNXSYSTM/BAT0/status $'Discharging\n'
ln -s ../../devices/LNXSYSTM/BAT0 "$FIX/rootfs/sys/class/power_supply/BAT0"
# Connectors in name order (upper case first), a card folder and other entries that are no connectors.
connector card0-DP-1 disconnected ''
connector card0-HDMI-A-1 connected $'1920x1080\n1280x720\n'
connector card0-eDP-1 connected $'2560x1440\n'
connector card1-VGA-1 connected ''
fs_rootfile /sys/devices/pci0000:00/0000:00:02.0/drm/card0/dev $'226:0\n'
ln -sfn ../../devices/pci0000:00/0000:00:02.0/drm/card0 "$(fs_fixture /sys/class/drm/card0)"
fs_rootfile /sys/class/drm/version $'drm 1.1.0 20060810\n'
fs_rootfile /proc/loadavg $'0.52 0.58 0.59 1/234 5678\n'
fs_rootfile /proc/1/comm $'systemd\n'
# Process folders: 1 above, two more with numbers no real process can have (beyond the largest pid_max),
# the program's own, and names that are not all digits.
mkdir -p "$FIX/rootfs/proc/4194305" "$FIX/rootfs/proc/9999999" "$FIX/rootfs/proc/12ab" "$FIX/rootfs/proc/sys"
fs_uptime $'273906.50 1000.00\n'
fs_env LANG=en_US.UTF-8 XDG_CURRENT_DESKTOP=ubuntu:GNOME XDG_SESSION_DESKTOP=gnome
fs_run --noascii --nouwu
expect_stdout "$(rows '87% [Discharging], 55% [Charging]' en_US.UTF-8 ubuntu '1920x1080, 2560x1440' 4 \
  '0.52 0.58 0.59' systemd '3 days, 4 hours, 5 mins' "$(blocks 40)" "$(blocks 100)")"$'\n'
expect_stderr ''
expect_rc 0
# The other variables in their turn, and the uwu transform (the palette has nothing it changes).
fs_env LC_ALL=de_DE.UTF-8 XDG_CURRENT_DESKTOP= DESKTOP_SESSION=plasma
fs_uptime $'59.99 1.00\n'
fs_run --noascii
expect_stdout "$(rows '87% [Dischawging], 55% [Chawging]' de_DE.UTF-8 gnome '1920x1080, 2560x1440' 4 \
  '0.52 0.58 0.59' systemd '59 secs' "$(blocks 40)" "$(blocks 100)")"$'\n'
fs_unenv XDG_SESSION_DESKTOP
fs_uptime $'60.00 1.00\n'
keywords desktop uptimePretty
fs_run --noascii --nouwu
expect_stdout "$(rows plasma '1 min')"$'\n'
fs_end

fs_begin session-facts-missing
fs_colors "$DEFAULT_COLORS"
keywords "${ALL[@]}"
fs_nofix /proc/uptime
# Nothing in /sys or /proc but the program itself, no locale or desktop variable: empty values, "C" for the
# locale, and the one process.
fs_run --noascii --nouwu
expect_stdout "$(rows '' C '' '' 1 '' '' '' "$(blocks 40)" "$(blocks 100)")"$'\n'
expect_stderr ''
expect_rc 0
# Empty variables count as unset.
fs_env LC_ALL= LANG= XDG_CURRENT_DESKTOP= XDG_SESSION_DESKTOP= DESKTOP_SESSION=
keywords locale desktop
fs_run --noascii --nouwu
expect_stdout "$(rows C '')"$'\n'
fs_end

# localIp in network namespaces of its own: as root a plain one, otherwise one inside a user namespace.
if /usr/bin/unshare -n /bin/true 2>/dev/null; then
  NET_UNSHARE=(/usr/bin/unshare -n)
else
  NET_UNSHARE=(/usr/bin/unshare -rn)
fi
if ! why=$("${NET_UNSHARE[@]}" /bin/bash -c '/usr/sbin/ip link add v0 type veth peer name v1 && /usr/sbin/ip link add d0 type ifb' 2>&1); then
  fs_cannot_run local-ip "no network namespace with veth and ifb links here: $why"
else
  # The kernel's own answer: ifb links (which reach nothing, so no packet leaves) carry the routes of each
  # case, and the value is the source address "ip route get" gives for 203.0.113.9, or for 2001:db8::9 when
  # IPv4 names none, in the same namespace, with the interface that holds that address and its prefix length
  # there, as "ip -o addr" lists them.
  fs_begin local-ip-routes
  fs_colors "$DEFAULT_COLORS"
  keywords localIp
  cat >"$T/routes.sh" <<'NET'
set -e
ip link set lo up
for d in d0 d1 d2 d3; do ip link add "$d" type ifb && ip link set "$d" up; done
ip addr add 192.168.1.23/24 dev d0
ip addr add 10.8.0.2/24 dev d1
ip addr add 172.16.5.5/16 dev d2
ip -6 addr add 2001:db8:1::5/64 dev d3 nodad
case $NET_CASE in
  vpn)  # a VPN's two halves over the plain default route
    ip route add default via 192.168.1.1 dev d0
    ip route add 0.0.0.0/1 dev d1
    ip route add 128.0.0.0/1 dev d1 ;;
  policy)  # a rule sends the internet to table 100
    ip route add default via 192.168.1.1 dev d0
    ip route add default via 172.16.0.1 dev d2 table 100
    ip rule add to 203.0.113.0/24 lookup 100 pref 100 ;;
  ipv6)  # a default route for IPv6 only
    ip -6 route add default via 2001:db8:1::1 dev d3 ;;
  metric)  # two defaults: the lower metric wins
    ip route add default via 172.16.0.1 dev d2 metric 200
    ip route add default via 192.168.1.1 dev d0 metric 100 ;;
  source-lo)  # the route's preferred source is an address of lo
    ip addr add 192.0.2.55/32 dev lo
    ip route add default via 192.168.1.1 dev d0 src 192.0.2.55 ;;
  source-other)  # ... or of another interface than the route's
    ip addr add 192.0.2.55/28 dev d2
    ip route add default via 192.168.1.1 dev d0 src 192.0.2.55 ;;
  ipv4-elsewhere)  # the IPv4 default by the interface with only IPv6, the IPv4 address on another
    ip addr flush dev d0 && ip addr flush dev d1 && ip addr flush dev d2
    ip addr add 192.0.2.20/24 dev d2
    ip route add default dev d3 ;;
  no-ipv4-source)  # an IPv4 default but no IPv4 address to send from: IPv6 is asked
    ip addr flush dev d0 && ip addr flush dev d1 && ip addr flush dev d2
    ip route add default dev d3
    ip -6 route add default via 2001:db8:1::1 dev d3 ;;
  own-probe)  # the machine's own address is the one asked about
    ip addr add 203.0.113.9/24 dev d1
    ip route add default via 192.168.1.1 dev d0 ;;
esac
# The reference, in this namespace: "ip route get"'s "src Y", then the interface that holds Y and Y/prefix.
source_of() { awk '{ for (i = 1; i < NF; i++) if ($i == "src") s = $(i + 1) } END { print s }'; }
src=$(ip route get 203.0.113.9 2>/dev/null | source_of || true)
[ -n "$src" ] || src=$(ip -6 route get 2001:db8::9 2>/dev/null | source_of || true)
ip -o addr show | awk -v s="$src" '{ split($4, a, "/") } a[1] == s && !done { print $2, s; print $4; done = 1 }' >"$NET_REF"
exec "$@"
NET
  net_cases=(vpn policy ipv6 metric source-lo source-other ipv4-elsewhere no-ipv4-source own-probe)
  for c in "${net_cases[@]}"; do
    FS_WRAP=(/usr/bin/env NET_CASE="$c" NET_REF="$T/ref.$c" "${NET_UNSHARE[@]}" /bin/bash "$T/routes.sh")
    fs_run --noascii --nouwu
    want=$(sed -n 2p "$T/ref.$c")
    FS_NAME="local-ip-routes: $c (ip route get's source and its holder: $(head -n 1 "$T/ref.$c"))"
    expect_stdout "$(rows "$want")"$'\n'
    expect_stderr ''
    fs_run_once --json
    expect_true "$c: the report's localIp in $(cat "$OUT")" /usr/bin/python3 -c '
import json, sys
ip = json.load(open(sys.argv[1]))["localIp"]
sys.exit(ip != {"interface": sys.argv[2], "address": sys.argv[3], "prefixLength": int(sys.argv[4])})' \
      "$OUT" "$(head -n 1 "$T/ref.$c" | cut -d' ' -f1)" "${want%/*}" "${want#*/}"
    expect_true "$c: the report passes the schema" /usr/bin/python3 "$HERE/json/check.py" \
      "$HERE/../../docs/fluffyscan.schema.json" "$OUT"
  done
  FS_NAME=local-ip-routes
  expect_true "the cases' holders and addresses are the ones each case sets up" \
    [ "$(for c in "${net_cases[@]}"; do sed -n 2p "$T/ref.$c"; done | tr '\n' ' ')" = \
      "10.8.0.2/24 172.16.5.5/16 2001:db8:1::5/64 192.168.1.23/24 192.0.2.55/32 192.0.2.55/28 192.0.2.20/24 2001:db8:1::5/64 203.0.113.9/24 " ]
  FS_WRAP=()
  fs_end

  # Where netlink is refused (a sandbox's seccomp filter), /proc/net/route is read instead: a veth pair, one end
  # up and neither end ever sending (its peer stays down, so it has no carrier), and the route table a fixture.
  fs_begin local-ip-table
  fs_colors "$DEFAULT_COLORS"
  keywords localIp
  cat >"$T/net.sh" <<'NET'
set -e
ip link set lo up
if [ "$NET_VETH" = 1 ]; then
  ip link add v0 type veth peer name v1
  ip addr add 192.168.1.23/24 dev v0
  ip addr add 10.1.2.3/8 dev v1
  ip link set v0 up
fi
[ "$NET_REFUSED" = 1 ] && exec /usr/bin/python3 "$NO_NETLINK" "$@"
exec "$@"
NET
  route_header=$'Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\t\t\n'
  route() { printf '%s\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n' "$1"; }
  net() { FS_WRAP=(/usr/bin/env NET_VETH="$1" NET_REFUSED="$2" NO_NETLINK="$HERE/../tools/no_netlink.py" "${NET_UNSHARE[@]}" /bin/bash "$T/net.sh"); }
  net 1 1
  fs_rootfile /proc/net/route "$route_header$(route v0)"
  fs_run --noascii --nouwu
  expect_stdout "$(rows 192.168.1.23/24)"$'\n'
  expect_stderr ''
  expect_rc 0
  # The default route's interface counts even while it is down.
  fs_rootfile /proc/net/route "$route_header$(route v1)"
  fs_run --noascii --nouwu
  expect_stdout "$(rows 10.1.2.3/8)"$'\n'
  # VPN-style halves 0.0.0.0/1 and 128.0.0.0/1 by v1 listed first are not the default route; the one by v0 is.
  half() { printf 'v1\t%s\t0100080A\t0003\t0\t0\t0\t00000080\t0\t0\t0\n' "$1"; }
  fs_rootfile /proc/net/route "$route_header$(half 00000000)"$'\n'"$(half 00000080)"$'\n'"$(route v0)"
  fs_run --noascii --nouwu
  expect_stdout "$(rows 192.168.1.23/24)"$'\n'
  # A blackhole default (no device) and an unreachable one by v1 are no default route; getifaddrs, which asks
  # netlink too, is refused as well: empty.
  fs_rootfile /proc/net/route "$route_header"$'*\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n'$'v1\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n'
  fs_run --noascii --nouwu
  expect_stdout "$(rows '')"$'\n'
  # With netlink the kernel has no route for either family here (the table fixture says nothing to it): the first
  # interface that is up and not loopback, so neither lo nor v1, listed before v0.
  net 1 0
  fs_run --noascii --nouwu
  expect_stdout "$(rows 192.168.1.23/24)"$'\n'
  # Only loopback: empty.
  net 0 0
  fs_run --noascii --nouwu
  expect_stdout "$(rows '')"$'\n'
  expect_rc 0
  FS_WRAP=()
  fs_end
fi

# Hostile trees. Every run goes through a timeout, so a blocking read fails the check instead of the suite.
# FIFOs in place of files, nobody writing: read as empty at once.
fs_begin session-facts-fifos
fs_colors "$DEFAULT_COLORS"
keywords battery resolution loadavg init uptimePretty processes
supply BAT0 Battery status=Full
mkfifo "$FIX/rootfs/sys/class/power_supply/BAT0/capacity"
connector card0-HDMI-A-1 connected $'1920x1080\n'
rm "$FIX/rootfs/sys/class/drm/card0-HDMI-A-1/status"
mkfifo "$FIX/rootfs/sys/class/drm/card0-HDMI-A-1/status"
mkdir -p "$FIX/rootfs/proc/1"
mkfifo "$FIX/rootfs/proc/loadavg" "$FIX/rootfs/proc/1/comm"
fs_nofix /proc/uptime
mkfifo "$FIX/rootfs/proc/uptime"
FS_WRAP=(/usr/bin/timeout 20)
fs_run --noascii --nouwu
FS_WRAP=()
expect_rc 0
expect_stdout "$(rows '' '' '' '' '' 2)"$'\n'
expect_stderr ''
fs_end

# Folders in place of files, and FIFOs in place of the folders.
fs_begin session-facts-wrong-kinds
fs_colors "$DEFAULT_COLORS"
keywords battery resolution loadavg init uptimePretty processes
fs_nofix /proc/uptime
mkdir -p "$FIX/rootfs/sys/class" "$FIX/rootfs/proc/loadavg" "$FIX/rootfs/proc/1/comm" "$FIX/rootfs/proc/uptime"
mkfifo "$FIX/rootfs/sys/class/power_supply" "$FIX/rootfs/sys/class/drm"
FS_WRAP=(/usr/bin/timeout 20)
fs_run --noascii --nouwu
FS_WRAP=()
expect_rc 0
expect_stdout "$(rows '' '' '' '' '' 2)"$'\n'
expect_stderr ''
fs_end

# Garbage and zero bytes where numbers belong, and a megabyte of loadavg of which only the start is read.
fs_begin session-facts-garbage
fs_colors "$DEFAULT_COLORS"
keywords loadavg uptimePretty
fs_rootfile /proc/loadavg $'\xff\xfe garbage \x01\x02 1/2 3\n'
printf '12\0003.00 1.00\n' >"$(fs_fixture /proc/uptime)"
fs_run --noascii --nouwu
expect_stdout "$(rows '' '')"$'\n'
expect_rc 0
printf '0.52\0000.58 0.59 1/2 3\n' >"$FIX/rootfs/proc/loadavg"
fs_uptime 'up a while'
fs_run --noascii --nouwu
expect_stdout "$(rows '' '')"$'\n'
{ printf '1.00 2.00 3.00 '; head -c 1000000 /dev/zero | tr '\0' 'x'; } >"$FIX/rootfs/proc/loadavg"
fs_run --noascii --nouwu
expect_stdout "$(rows '1.00 2.00 3.00' '')"$'\n'
fs_end

# A capacity that is not a number cannot be read: that battery is left out of the display and the report alike.
fs_begin session-facts-garbage-capacity
fs_colors "$DEFAULT_COLORS"
keywords battery
supply BAT0 Battery capacity=57abc status=Discharging
supply BAT1 Battery capacity=60 status=Full
fs_run --noascii --nouwu
expect_stdout "$(rows '60% [Full]')"$'\n'
expect_stderr ''
fs_run_once --json
expect_true "the report's battery in $(cat "$OUT")" /usr/bin/python3 -c '
import json, sys
sys.exit(json.load(open(sys.argv[1]))["battery"] != [{"capacity": 60, "status": "Full"}])' "$OUT"
fs_end

# 100,000 power supplies: only the first 64 in name order are read (of the first 1,000, all batteries, an
# unbounded reader would show them all), and the run stays quick. The folders go straight into the run's root
# (the harness keeps it between runs) rather than among the fixtures, which are copied on every run, and on a
# memory file system where there is one, since creating and removing them dominates the case (this is the
# last scenario, so nothing after it sees the changed TMPDIR).
if [ -d /dev/shm ] && [ -w /dev/shm ]; then TMPDIR=/dev/shm; fi
fs_begin session-facts-many-supplies
fs_colors "$DEFAULT_COLORS"
keywords battery
supplies=$T/.root/sys/class/power_supply
mkdir -p "$supplies"
(
  cd "$supplies"
  mkdir BAT{000000..099999}
  printf '%s/type\n' BAT000{000..999} | xargs sh -c 'printf "Battery\n" | tee "$@" >/dev/null' _
  printf '%s/capacity\n' BAT000{000..999} | xargs sh -c 'printf "50\n" | tee "$@" >/dev/null' _
)
printf '7\n' >"$supplies/BAT000063/capacity"
FS_WRAP=(/usr/bin/timeout 20)
start=$(date +%s%N)
fs_run_once --noascii --nouwu
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
FS_WRAP=()
expected=$(printf '50%%, %.0s' {1..63})7%
expect_stdout "$(rows "$expected")"$'\n'
expect_rc 0
echo "100,000 power supplies: ${elapsed_ms} ms"
expect_true "100,000 power supplies took ${elapsed_ms} ms (limit 5000)" [ "$elapsed_ms" -lt 5000 ]
fs_end
