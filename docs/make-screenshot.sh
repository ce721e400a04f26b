#!/bin/bash
# Makes docs/screenshot.png: runs fluffyscan in a real terminal emulator (xterm on a virtual X server) and
# captures the window. The run uses a fresh HOME with the default colour table and layout file, and stub
# whoami and uname programs, so the picture shows no real user or host name.
#
# Needs (Debian): xvfb xterm imagemagick, and a font with the fire emoji such as fonts-symbola.
# usage: docs/make-screenshot.sh [BINARY] [OUTPUT.png]   (default: build/src/fluffyscan, docs/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=$(realpath "${1:-build/src/fluffyscan}")
OUTPUT=$(realpath -m "${2:-docs/screenshot.png}")
[ -x "$BIN" ] || {
  echo "no program at $BIN; build it first (make build)" >&2
  exit 1
}
for tool in Xvfb xterm import; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing (apt-get install xvfb xterm imagemagick)" >&2
    exit 1
  }
done

T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-shot.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$T"
}
trap cleanup EXIT

mkdir -p "$T/home" "$T/bin"
printf '#!/bin/sh\necho fluffy\n' >"$T/bin/whoami"
printf '#!/bin/sh\necho meadow\n' >"$T/bin/uname"
chmod +x "$T/bin/whoami" "$T/bin/uname"

# The same environment for the set-up runs and the captured one.
cat >"$T/run.sh" <<EOF
export HOME='$T/home' PATH='$T/bin:/usr/bin:/bin' SHELL=/bin/bash
unset TERM_PROGRAM
EOF
# Two first runs write the default colour table and then the default layout file.
bash -c "source '$T/run.sh' && '$BIN' && '$BIN'" >/dev/null 2>&1
[ -f "$T/home/.config/fluffyscan/conf" ] || {
  echo "the set-up runs did not create the configuration files" >&2
  exit 1
}
cat >>"$T/run.sh" <<EOF
clear
printf '\033[?25l'
printf '\$ fluffyscan\n'
'$BIN'
touch '$T/done'
sleep 600
EOF

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=:$display

title=fluffyscan-screenshot-$$
xterm -title "$title" -geometry 64x10+0+0 -fa 'DejaVu Sans Mono' -fs 13 -bg '#1d1f21' -fg '#d8dee9' \
  -bw 0 -b 12 +sb -tn xterm-256color -xrm 'XTerm*cursorColor: #1d1f21' -e bash "$T/run.sh" &
pids+=($!)
for _ in $(seq 100); do
  [ -e "$T/done" ] && break
  sleep 0.1
done
[ -e "$T/done" ] || {
  echo "the program did not finish in the terminal" >&2
  exit 1
}
sleep 1 # let xterm draw the last rows
import -window "$title" "$OUTPUT"
echo "wrote $OUTPUT"
