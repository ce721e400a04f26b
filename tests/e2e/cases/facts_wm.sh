# wm through the real binary against real display servers: Xvfb with openbox and with xfwm4, compared with
# wmctrl -m on the same display; sway headless (as an unprivileged user, as it requires) for Wayland, compared
# with swaymsg -t get_version; an X server without a window manager; the process list when no server
# answers; no display at all. The run's /proc is a fixture, so the compositor's comm is copied into it.
. "$(dirname "$0")/../harness.sh"

for tool in Xvfb openbox xfwm4 wmctrl sway swaymsg dbus-run-session setpriv; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is needed (see .ci/packages/facts.txt)" >&2; exit 1; }
done
PIDS=()
# stop PID...: ends the processes this script started, and their children, by their ids.
stop() {
  local p c
  for p in "$@"; do
    for c in $(ps -o pid= --ppid "$p" 2>/dev/null); do kill "$c" 2>/dev/null; done
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
}
trap 'stop "${PIDS[@]}"; fs_verdict $?' EXIT
# until_ok TRIES COMMAND...: COMMAND until it succeeds, 0.1 s apart.
until_ok() { local n=$1; shift; while ! "$@" >/dev/null 2>&1; do n=$((n - 1)); [ $n -gt 0 ] || return 1; sleep 0.1; done; }
ours() {
  fs_conf $'infoln * wm\n'
  fs_run_once --noascii --nouwu
  GOT=$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" "$OUT")
}

fs_begin wm-x11
fs_colors "$DEFAULT_COLORS"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -ac 3>"$T/display" >"$T/xvfb.log" 2>&1 &
PIDS+=($!)
until_ok 100 test -s "$T/display" || { echo "FAILED: Xvfb did not start: $(cat "$T/xvfb.log")" >&2; exit 1; }
DISPLAY_NAME=:$(cat "$T/display")
fs_env DISPLAY="$DISPLAY_NAME"
# Before any window manager: wmctrl finds none, the program none either (and no process of the list).
ref=$(DISPLAY=$DISPLAY_NAME wmctrl -m 2>/dev/null | sed -n 's/^Name: //p')
ours
expect_true "no window manager: wm '$GOT', wmctrl '$ref'" [ -z "$GOT" -a -z "$ref" ]
for manager in openbox xfwm4; do
  if [ $manager = xfwm4 ]; then
    DISPLAY=$DISPLAY_NAME dbus-run-session -- xfwm4 --compositor=off >"$T/$manager.log" 2>&1 &
  else
    DISPLAY=$DISPLAY_NAME openbox >"$T/$manager.log" 2>&1 &
  fi
  wm_pid=$!
  PIDS+=($wm_pid)
  until_ok 100 env DISPLAY="$DISPLAY_NAME" wmctrl -m || { echo "FAILED: $manager did not start" >&2; cat "$T/$manager.log" >&2; }
  ref=$(DISPLAY=$DISPLAY_NAME wmctrl -m | sed -n 's/^Name: //p')
  ours
  expect_true "$manager: wm '$GOT', wmctrl -m '$ref'" [ -n "$GOT" -a "$GOT" = "$ref" ]
  expect_stderr ''
  stop "$wm_pid"
done
# The server is there but has no window manager: the process list speaks.
fs_rootfile /proc/4242/comm $'i3\n'
fs_rootfile /proc/77/comm $'bash\n'
ours
expect_true "no _NET_SUPPORTING_WM_CHECK, i3 among the processes: '$GOT'" [ "$GOT" = i3 ]
# A display that is not there: the same.
fs_env DISPLAY=:9999
ours
expect_true "an absent display, i3 among the processes: '$GOT'" [ "$GOT" = i3 ]
# A server that accepts the connection and never answers: given up after a second.
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0/tmp/.X11-unix/X" + sys.argv[1]); s.listen(4)
open(sys.argv[2], "w").close()
c = s.accept(); time.sleep(60)' 9998 "$T/mute.ready" &
mute_pid=$!
PIDS+=($mute_pid)
until_ok 100 test -e "$T/mute.ready"
fs_env DISPLAY=:9998
t0=$(date +%s%N)
ours
ms=$((($(date +%s%N) - t0) / 1000000))
expect_true "a server that never answers, i3 among the processes: '$GOT'" [ "$GOT" = i3 ]
expect_true "given up in ${ms} ms, under 3 s" [ "$ms" -lt 3000 ]
stop "$mute_pid"
# No display variable at all: no session to ask about.
fs_unenv DISPLAY
ours
expect_true "no display: '$GOT'" [ -z "$GOT" ]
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
until_ok 100 test -S "$T/run/wayland-1" || { echo "FAILED: sway did not start: $(tail -5 "$T/sway.log")" >&2; }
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
# No socket there: the process list.
fs_env WAYLAND_DISPLAY=wayland-9 XDG_RUNTIME_DIR="$T/run"
fs_rootfile /proc/4242/comm $'kwin_wayland\n'
ours
expect_true "no socket, kwin_wayland among the processes: '$GOT'" [ "$GOT" = KWin ]
stop "$sway_pid"
fs_end
