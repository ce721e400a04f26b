# wm through the real binary against real display servers: Xvfb with openbox and with xfwm4, compared with
# wmctrl -m on the same display; sway headless (as an unprivileged user, as it requires) for Wayland, compared
# with swaymsg -t get_version; an X server without a window manager, an absent one and a mute one (no guess
# from the processes where a display is named); the user's own processes when no display is named; fake X
# servers that lie, flood or fall silent. The run's /proc is a fixture, so the compositor's comm is copied
# into it.
. "$(dirname "$0")/../harness.sh"

for tool in Xvfb openbox xfwm4 wmctrl sway swaymsg dbus-run-session setpriv; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is needed (see .ci/packages/facts.txt)" >&2; exit 1; }
done
PIDS=()
trap 'rc=$?; stop "${PIDS[@]}"; fs_verdict $rc' EXIT
ours() {
  fs_conf $'infoln * wm\n'
  fs_run_once --noascii --nouwu
  GOT=$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" "$OUT")
}

fs_begin wm-x11
fs_colors "$DEFAULT_COLORS"
fs_xvfb -screen 0 640x480x24
# The server takes clients: wmctrl reaches it, with or without a window manager.
answers() { ! DISPLAY=$DISPLAY_NAME wmctrl -m 2>&1 | grep -q "Cannot open display"; }
until_ok 300 answers || { echo "FAILED: Xvfb does not answer: $(cat "$T/xvfb.log")" >&2; exit 1; }
fs_env DISPLAY="$DISPLAY_NAME"
# Before any window manager: wmctrl finds none, the program none either (and no process of the list).
ref=$(DISPLAY=$DISPLAY_NAME wmctrl -m 2>/dev/null | sed -n 's/^Name: //p')
ours
expect_true "no window manager: wm '$GOT', wmctrl '$ref'" [ -z "$GOT" -a -z "$ref" ]
# start_manager: the window manager of this round, in the background.
start_manager() {
  if [ $manager = xfwm4 ]; then
    DISPLAY=$DISPLAY_NAME dbus-run-session -- xfwm4 --compositor=off >>"$T/$manager.log" 2>&1 &
  else
    DISPLAY=$DISPLAY_NAME openbox >>"$T/$manager.log" 2>&1 &
  fi
  wm_pid=$!
  PIDS+=($wm_pid)
}
# manager_up: the manager has named itself to the server. One that ended before that (a server that was slow
# to take it on a busy machine) is started again.
manager_up() {
  DISPLAY=$DISPLAY_NAME wmctrl -m && return 0
  kill -0 "$wm_pid" 2>/dev/null || start_manager
  return 1
}
for manager in openbox xfwm4; do
  start_manager
  until_ok 300 manager_up || {
    echo "FAILED: $manager did not start" >&2
    cat "$T/$manager.log" "$T/xvfb.log" >&2
  }
  ref=$(DISPLAY=$DISPLAY_NAME wmctrl -m | sed -n 's/^Name: //p')
  ours
  expect_true "$manager: wm '$GOT', wmctrl -m '$ref'" [ -n "$GOT" -a "$GOT" = "$ref" ]
  expect_stderr ''
  stop "$wm_pid"
done
# The server is there but has no window manager: wmctrl names none, and the processes are not guessed at.
fs_rootfile /proc/4242/comm $'i3\n'
fs_rootfile /proc/77/comm $'bash\n'
ours
expect_true "no _NET_SUPPORTING_WM_CHECK, i3 among the processes: '$GOT'" [ -z "$GOT" ]
# A display that is not there: the same, as wmctrl says.
fs_env DISPLAY=:99999
ref=$(DISPLAY=:99999 wmctrl -m 2>&1 | sed -n 's/^Name: //p')
ours
expect_true "an absent display: wm '$GOT', wmctrl '$ref'" [ -z "$GOT" -a -z "$ref" ]
# A server that accepts the connection and never answers: given up after a second.
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0/tmp/.X11-unix/X" + sys.argv[1]); s.listen(4)
open(sys.argv[2], "w").close()
c = s.accept(); time.sleep(60)' 9998 "$T/mute.ready" &
mute_pid=$!
PIDS+=($mute_pid)
until_ok 300 test -e "$T/mute.ready"
fs_env DISPLAY=:9998
t0=$(date +%s%N)
ours
ms=$((($(date +%s%N) - t0) / 1000000))
expect_true "a server that never answers: '$GOT'" [ -z "$GOT" ]
expect_true "given up in ${ms} ms, under 3 s" [ "$ms" -lt 3000 ]
stop "$mute_pid"
# No display variable at all: the user's own processes speak; another user's window manager is not theirs.
fs_unenv DISPLAY
ours
expect_true "no display, i3 among the processes: '$GOT'" [ "$GOT" = i3 ]
chown -R nobody "$(fs_fixture /proc/4242)"
fs_rootfile /proc/5000/comm $'openbox\n'
ours
expect_true "no display, another user's i3 and the user's openbox: '$GOT'" [ "$GOT" = Openbox ]
fs_nofix /proc/5000
ours
expect_true "no display, only another user's i3: '$GOT'" [ -z "$GOT" ]
expect_rc 0
fs_end

# No display named, and systemd-logind keeps the user's sessions: their leaders and scopes' processes are looked
# at, the graphical session first, then the graphical services of the user's service manager; the rest of the
# machine's processes are not read, and what the sessions do not hold is not guessed from them. The state
# files as logind 252 writes them.
fs_begin wm-logind
fs_colors "$DEFAULT_COLORS"
fs_unenv DISPLAY WAYLAND_DISPLAY
me=$(id -u)
CG=/sys/fs/cgroup/user.slice/user-$me.slice
# process PID COMM: a process of the fixture /proc.
process() { fs_rootfile "/proc/$1/comm" "$2"$'\n'; }
user_file() {
  fs_rootfile "/run/systemd/users/$me" "# This is private data. Do not parse.
NAME=ann
STATE=active
STOPPING=no
RUNTIME=/run/user/$me
SERVICE_JOB=/org/freedesktop/systemd1/job/1523
SLICE=user-$me.slice
$1
REALTIME=1767520000000000
MONOTONIC=31000000
LAST_SESSION_TIMESTAMP=1767520100000000
SESSIONS=$2
SEATS=seat0
ACTIVE_SESSIONS=$2
ONLINE_SESSIONS=$2
ACTIVE_SEATS=seat0
ONLINE_SEATS=seat0
"
}
session_file() {
  fs_rootfile "/run/systemd/sessions/$1" "# This is private data. Do not parse.
UID=$me
USER=ann
ACTIVE=1
IS_DISPLAY=$4
STATE=active
REMOTE=0
TYPE=$2
ORIGINAL_TYPE=$2
CLASS=user
SCOPE=session-$1.scope
FIFO=/run/systemd/sessions/$1.ref
SEAT=seat0
TTY=tty$1
SERVICE=lightdm
VTNR=$1
LEADER=$3
REALTIME=1767520000000000
MONOTONIC=31000000
"
}
# The machine's processes: an i3 of the user's outside any session listed, first in /proc's order.
process 300 i3
process 4100 sshd
process 4105 bash
process 5990 lightdm
process 6000 openbox
process 6010 xterm
user_file 'DISPLAY=2' '3 2'
session_file 3 tty 4100 0
session_file 2 x11 5990 1
fs_rootfile "$CG/session-3.scope/cgroup.procs" $'4100\n4105\n'
fs_rootfile "$CG/session-2.scope/cgroup.procs" $'5990\n6000\n6010\n'
ours
expect_true "the graphical session's openbox, not the i3 outside the sessions: '$GOT'" [ "$GOT" = Openbox ]
# What the program opened of /proc: the graphical session's processes up to its window manager, nothing else.
fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/strace -qq -e trace=openat,stat,newfstatat -o "$T/trace" "$BIN" \
  --noascii --nouwu >/dev/null 2>&1
read_procs=$(grep -o '"/proc/[0-9]*[/"]' "$T/trace" | grep -o '[0-9]*' | sort -un | tr '\n' ' ')
expect_true "the processes read: '$read_procs', the leader and its scope's up to openbox" [ "$read_procs" = "5990 6000 " ]
expect_true "open of the leader's and openbox's comm, then openbox's owner: $(grep -c /proc/ "$T/trace") calls" \
  [ "$(grep -o '"/proc/[0-9/a-z]*"' "$T/trace" | tr '\n' ' ')" = '"/proc/5990/comm" "/proc/6000/comm" "/proc/6000" ' ]
# A window manager that leads the session; one in the tty session found after the graphical one's (none).
process 5990 i3
ours
expect_true "the session's leader: '$GOT'" [ "$GOT" = i3 ]
process 5990 lightdm
process 6000 Xorg
process 4105 fluxbox
ours
expect_true "the tty session's fluxbox (startx): '$GOT'" [ "$GOT" = Fluxbox ]
# GNOME Shell started by the user's service manager, in session.slice.
process 4105 bash
fs_rootfile "$CG/user@$me.service/session.slice/org.gnome.Shell@wayland.service/cgroup.procs" $'7000\n'
fs_rootfile "$CG/user@$me.service/session.slice/org.gnome.SettingsDaemon.Color.service/cgroup.procs" $'7010\n'
process 7000 gnome-shell
process 7010 gsd-color
ours
expect_true "GNOME Shell among the graphical services: '$GOT'" [ "$GOT" = Mutter ]
# logind knows the user, the sessions hold no window manager: nothing, though an i3 runs elsewhere.
fs_nofix "$CG/user@$me.service"
ours
expect_true "nothing in the sessions, i3 elsewhere: '$GOT'" [ -z "$GOT" ]
# Another user's openbox in the user's scope is not this user's.
process 6000 openbox
chown nobody "$(fs_fixture /proc/6000)"
ours
expect_true "another user's openbox in the scope: '$GOT'" [ -z "$GOT" ]
# logind without a file for the user (no session): every process, as before.
fs_nofix "/run/systemd/users/$me"
ours
expect_true "no session known: the scan's i3: '$GOT'" [ "$GOT" = i3 ]
# The scan: each process's comm opened once (then one read and its close), the owner asked of the known name
# alone.
fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/strace -qq -e trace=openat,stat,newfstatat -o "$T/trace" "$BIN" \
  --noascii --nouwu >/dev/null 2>&1
opens=$(grep -o 'openat([^"]*"/proc/[0-9]*/comm"' "$T/trace" | sort | uniq -c | awk '$1 > 1' | wc -l)
owners=$(grep -oE 'stat[a-z]*\([^"]*"/proc/[0-9]+"' "$T/trace" | grep -oE '/proc/[0-9]+' | tr '\n' ' ')
expect_true "the scan: no comm opened twice ($opens), the owner of i3 alone asked ($owners)" \
  [ "$opens" = 0 -a "$owners" = '/proc/300 ' ]
expect_stderr ''
expect_rc 0
fs_end

# resolution where DRM lists nothing (this root has no /sys/class/drm): the X server's RandR outputs, compared
# with xrandr's connected outputs and their current modes on the same display; one Xvfb with two screens of
# their own sizes, each named by the display; DRM's connectors, where there are, before the server.
fs_begin resolution-x11
fs_colors "$DEFAULT_COLORS"
fs_xvfb -screen 0 1280x720x24 -screen 1 1024x768x16
randr_answers() { DISPLAY=$DISPLAY_NAME xrandr; }
until_ok 300 randr_answers || { echo "FAILED: Xvfb does not answer xrandr: $(cat "$T/xvfb.log")" >&2; exit 1; }
# xrandr_modes DISPLAY: "W1xH1, W2xH2" of the connected outputs that show a mode, in xrandr's order.
xrandr_modes() {
  DISPLAY=$1 xrandr | awk '$2 == "connected" { for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) {
    sub(/\+.*/, "", $i); printf "%s%s", n++ ? ", " : "", $i; break } }'
}
fs_conf $'infoln * resolution\n'
for screen in 0 1; do
  fs_env DISPLAY="$DISPLAY_NAME.$screen"
  ref=$(xrandr_modes "$DISPLAY_NAME.$screen")
  fs_run_once --noascii --nouwu
  GOT=$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" "$OUT")
  expect_true "screen $screen: resolution '$GOT', xrandr '$ref'" [ -n "$ref" -a "$GOT" = "$ref" ]
  expect_stderr ''
  fs_run_once --json
  json=$(python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))["resolution"]))' "$OUT")
  w=${ref%x*} h=${ref#*x}
  expect_true "screen $screen: the report's resolution is $json" \
    [ "$json" = "[{\"mode\": \"$ref\", \"width\": $w, \"height\": $h}]" ]
done
expect_true "the two screens' sizes" [ "$(xrandr_modes "$DISPLAY_NAME.0")/$(xrandr_modes "$DISPLAY_NAME.1")" = 1280x720/1024x768 ]
# A connected DRM connector wins over the server; one that is not connected leaves the server's answer.
fs_env DISPLAY="$DISPLAY_NAME"
# The connector's folder under the card's device, linked from the class, as sysfs has it.
CONNECTOR=/sys/devices/pci0000:00/0000:00:02.0/drm/card0/card0-HDMI-A-1
fs_rootfile $CONNECTOR/status $'disconnected\n'
fs_rootfile $CONNECTOR/modes $'1920x1080\n'
mkdir -p "$(fs_fixture /sys/class/drm)"
ln -sfn "../..${CONNECTOR#/sys}" "$(fs_fixture /sys/class/drm/card0-HDMI-A-1)"
fs_run_once --noascii --nouwu
expect_true "a disconnected DRM connector: the server's 1280x720" [ "$(cat "$OUT")" = "  1280x720$RST" ]
fs_rootfile $CONNECTOR/status $'connected\n'
fs_run_once --noascii --nouwu
expect_true "a connected DRM connector: its 1920x1080" [ "$(cat "$OUT")" = "  1920x1080$RST" ]
fs_nofix /sys
# No display named, or one that is not there: empty.
fs_unenv DISPLAY
fs_run_once --noascii --nouwu
expect_true "no display: empty" [ "$(cat "$OUT")" = "  $RST" ]
fs_env DISPLAY=:99999
fs_run_once --noascii --nouwu
expect_true "an absent display: empty" [ "$(cat "$OUT")" = "  $RST" ]
expect_rc 0
fs_end

fs_begin wm-wayland
fs_colors "$DEFAULT_COLORS"
chmod 711 "$T"
mkdir -p "$T/run" && chown nobody:nogroup "$T/run" && chmod 700 "$T/run"
printf 'output HEADLESS-1 mode 640x480\n' >"$T/sway.conf"
chmod 644 "$T/sway.conf"
(cd "$T" && exec env -i PATH=/usr/bin:/bin HOME="$T/run" XDG_RUNTIME_DIR="$T/run" WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman setpriv --reuid=nobody --regid=nogroup --clear-groups \
  sway -c "$T/sway.conf" >"$T/sway.log" 2>&1) &
sway_pid=$!
PIDS+=($sway_pid)
until_ok 300 test -S "$T/run/wayland-1" || { echo "FAILED: sway did not start: $(tail -5 "$T/sway.log")" >&2; }
ref=$(SWAYSOCK=$(echo "$T"/run/sway-ipc.*.sock) swaymsg -p -t get_version 2>/dev/null | sed -n 's/^sway version .*/sway/p')
# The program's root has a /proc of fixtures: the compositor's comm, as the real /proc has it.
fs_rootfile "/proc/$sway_pid/comm" "$(cat "/proc/$sway_pid/comm")"$'\n'
fs_env WAYLAND_DISPLAY=wayland-1 XDG_RUNTIME_DIR="$T/run"
ours
expect_true "sway: wm '$GOT', swaymsg says '$ref'" [ "$GOT" = sway -a "$ref" = sway ]
expect_stderr ''
fs_env WAYLAND_DISPLAY="$T/run/wayland-1" XDG_RUNTIME_DIR=
ours
expect_true "a display given as a path: '$GOT'" [ "$GOT" = sway ]
# A compositor the list does not know goes by its process name.
fs_rootfile "/proc/$sway_pid/comm" $'my-compositor\n'
ours
expect_true "an unknown compositor: '$GOT'" [ "$GOT" = my-compositor ]
# No socket there: a display is named, so the processes are not guessed at.
fs_env WAYLAND_DISPLAY=wayland-9 XDG_RUNTIME_DIR="$T/run"
fs_rootfile /proc/4242/comm $'kwin_wayland\n'
ours
expect_true "no socket, kwin_wayland among the processes: '$GOT'" [ -z "$GOT" ]
stop "$sway_pid"
fs_end

# Fake X servers on a socket in the run's own /tmp (the run has a network namespace of its own, so no abstract
# socket of this machine's answers first), compared with wmctrl in the same root where one can answer.
fs_begin wm-hostile-x
fs_colors "$DEFAULT_COLORS"
FS_WRAP=(/usr/bin/unshare -n)
n=0
# fake MODE: a fake server for display :N in the run's root.
fake() {
  n=$((n + 1))
  SOCK=$T/.root/tmp/.X11-unix/X$n
  rm -f "$T/fake.ready"
  python3 "$HERE/fakex.py" "$SOCK" "$1" "$T/fake.ready" &
  PIDS+=($!)
  until_ok 300 test -e "$T/fake.ready" || echo "FAILED: fakex.py $1 did not start" >&2
  fs_env DISPLAY=:$n
}
# timed ARGS: one run of five wm rows and the host name, its time in ms and its peak memory in KiB.
timed() {
  fs_conf $'infoln * wm\ninfoln * wm\ninfoln * wm\ninfoln * wm\ninfoln * wm\ninfoln * hostname\n'
  local t0
  t0=$(date +%s%N)
  FS_WRAP=(/usr/bin/time -f %M -o "$T/rss" /usr/bin/unshare -n)
  fs_run_once --noascii --nouwu "$@"
  FS_WRAP=(/usr/bin/unshare -n)
  MS=$((($(date +%s%N) - t0) / 1000000))
  KB=$(tail -1 "$T/rss")
}
rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }
fake wm
ref=$(fs_in_root /usr/bin/env -i DISPLAY=:$n /usr/bin/wmctrl -m 2>&1 | sed -n 's/^Name: //p')
rm "$SOCK.log"
timed
expect_true "a fake window manager: wm and wmctrl -m say '$ref'" [ "$ref" = FakeWM ]
expect_stdout "$(rows FakeWM FakeWM FakeWM FakeWM FakeWM box)"$'\n'
expect_true "five wm rows, one conversation: $(wc -l <"$SOCK.log")" [ "$(wc -l <"$SOCK.log")" -eq 1 ]
# A property that claims more than it carries is no answer: wm is empty, the rest of the run as usual.
for mode in lie-check lie-name; do
  fake $mode
  timed
  expect_stdout "$(rows '' '' '' '' '' box)"$'\n'
  expect_stderr ''
  expect_rc 0
  fs_run_once --json
  expect_true "$mode: --json is whole and gives wm null" python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
sys.exit(0 if "wm" in r and r["wm"] is None and r.get("hostname") == "box" else 1)' "$OUT" || cat "$OUT" "$ERR"
  expect_rc 0
done
# Events without end, 256 KiB in front of every reply: every answer read, memory bounded, nothing left behind.
# (The bound leaves room for a sanitizer build's own memory; unbounded, the events took gigabytes.)
fake flood
timed
expect_stdout "$(rows FakeWM FakeWM FakeWM FakeWM FakeWM box)"$'\n'
expect_true "a flood of events: ${MS} ms (under 3000), ${KB} KiB at most (under 262144)" \
  [ "$MS" -lt 3000 -a "$KB" -lt 262144 ]
# Set up, then silent, or events and never a reply: a second for the whole run, not one for every row.
for mode in silent storm; do
  fake $mode
  timed
  expect_stdout "$(rows '' '' '' '' '' box)"$'\n'
  expect_true "$mode, five rows: ${MS} ms (under 2500), ${KB} KiB at most (under 262144)" \
    [ "$MS" -lt 2500 -a "$KB" -lt 262144 ]
  expect_true "$mode: asked once: $(wc -l <"$SOCK.log")" [ "$(wc -l <"$SOCK.log")" -eq 1 ]
done
FS_WRAP=()
fs_end
