# terminalEmulator and terminalFont through the real binary inside real terminals on Xvfb (xterm, kitty,
# rxvt-unicode, alacritty, Konsole, xfce4-terminal, GNOME Terminal), tmux and ssh: the terminal named is the first process up the chain that is no shell, as
# `ps -o comm=` gives the chain, with the version that terminal's own --version prints; the font is the one
# the terminal's own settings give (kitty's load_config, xterm's resources as appres lists them, GNOME
# Terminal's dconf keys as gsettings reads them and the size of its window, the files
# written for the others, the command line each was started with). Each run has a HOME of its own and a controlled environment; the program's
# output goes into a file, as in "fluffyscan > f".
. "$(dirname "$0")/../harness.sh"

for tool in Xvfb xterm kitty urxvt alacritty konsole xfce4-terminal gnome-terminal dbus-run-session tmux xrdb appres ps \
  xwininfo dconf gsettings glib-compile-schemas strace; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is needed (see .ci/packages/facts.txt)" >&2; exit 1; }
done
PIDS=()
TMUX_SOCKET=fluffyscan-e2e-$$
trap 'rc=$?; tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null; stop "${PIDS[@]}"; fs_verdict $rc' EXIT

fs_begin terminal-emulator
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * terminalEmulator\ninfoln * terminalFont\n'
fs_xvfb -screen 0 1024x768x24 -noreset
D=$DISPLAY_NAME
# The command each terminal runs: the program into a file, then the process names up from its shell.
cat >"$T/inner.sh" <<'SH'
out=$1
# Some terminals give their children the passwd database's home (alacritty): the program's own is the test's.
export HOME=$2
shift 2
"$@" --noascii --nouwu >"$out.ours" 2>"$out.err"
"$@" --json >"$out.json" 2>>"$out.err"
# GNOME Terminal's window, whose size tells the font it draws with.
[ -z "$GNOME_TERMINAL_SCREEN" ] ||
  xwininfo -root -tree | awk '/\("gnome-terminal-server" / { s = $(NF - 1); sub(/\+.*/, "", s); print s }' >"$out.size"
pid=$$
: >"$out.chain"
while [ "$pid" -gt 1 ]; do
  ps -o comm= -p "$pid" >>"$out.chain"
  pid=$(ps -o ppid= -p "$pid" | tr -d ' ')
done
touch "$out.done"
sleep 30
SH
ENV=(/usr/bin/env -i HOME="$HOMEDIR" PATH=/usr/bin:/bin DISPLAY="$D" TERM=xterm LIBGL_ALWAYS_SOFTWARE=1)
# run NAME COMMAND...: COMMAND (a terminal) runs inner.sh, whose results are $T/NAME.*; its first two rows in
# $GOT_NAME and $GOT_FONT, the chain's first process that is not the shell in $REF_COMM.
run() {
  local name=$1
  shift
  rm -f "$T/$name".*
  "${ENV[@]}" "$@" >"$T/$name.log" 2>&1 &
  local pid=$!
  PIDS+=($pid)
  until_ok 300 test -e "$T/$name.done" || { echo "FAILED: $name did not run: $(cat "$T/$name.log")" >&2; }
  GOT_NAME=$(sed -n 1p "$T/$name.ours" | sed -e 's/^  //' -e "s/$ESC\\[0m\$//")
  GOT_FONT=$(sed -n 2p "$T/$name.ours" | sed -e 's/^  //' -e "s/$ESC\\[0m\$//")
  REF_COMM=$(sed -n 2p "$T/$name.chain")
  expect_true "$name: the report's terminalEmulator and terminalFont are the display's" /usr/bin/python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
sys.exit(r["terminalEmulator"] != (sys.argv[2] or None) or r["terminalFont"] != (sys.argv[3] or None))' \
    "$T/$name.json" "$GOT_NAME" "$GOT_FONT"
  expect_true "$name: nothing on standard error: $(cat "$T/$name.err" 2>/dev/null)" [ ! -s "$T/$name.err" ]
  stop "$pid"
}
INNER=(/bin/sh "$T/inner.sh")

# xterm: XTERM_VERSION in its children's environment; the font from its command line.
run xterm xterm -fa 'DejaVu Sans Mono' -fs 11 -e "${INNER[@]}" "$T/xterm" "$HOMEDIR" "$BIN"
# xterm -version has been seen to print nothing once on a loaded machine: asked again, its complaint kept.
for _ in 1 2 3; do
  ref_version=$(xterm -version 2>"$T/xterm-version.err" | sed -n 's/^XTerm(\([0-9]*\)).*/\1/p')
  [ -n "$ref_version" ] && break
  sleep 0.5
done
expect_true "xterm: '$GOT_NAME', ps '$REF_COMM', xterm -version $ref_version $(head -c 200 "$T/xterm-version.err")" \
  [ "$REF_COMM" = xterm -a "$GOT_NAME" = "xterm $ref_version" ]
expect_true "xterm -fa 'DejaVu Sans Mono' -fs 11: '$GOT_FONT'" [ "$GOT_FONT" = "DejaVu Sans Mono 11" ]
# The same from X resources, as appres says xterm gets them; the command line over them. (The server keeps
# them: -noreset, since xrdb may be its only client.)
printf 'XTerm*faceName: Liberation Mono\nXTerm*faceSize: 9\nXTerm*SimpleMenu*font: -misc-fixed-*\n' |
  DISPLAY=$D xrdb -nocpp -merge
ref_font=$(DISPLAY=$D appres XTerm xterm | awk -F':[ \t]*' '$1 ~ /faceName$/ { n = $2 } $1 ~ /faceSize$/ { s = $2 } END { print n " " s }')
run xterm-resources xterm -e "${INNER[@]}" "$T/xterm-resources" "$HOMEDIR" "$BIN"
expect_true "xterm with resources: '$GOT_FONT', appres '$ref_font'" [ "$GOT_FONT" = "$ref_font" -a "$ref_font" = "Liberation Mono 9" ]
run xterm-over xterm -fs 14 -e "${INNER[@]}" "$T/xterm-over" "$HOMEDIR" "$BIN"
expect_true "xterm -fs 14 over the resources: '$GOT_FONT'" [ "$GOT_FONT" = "Liberation Mono 14" ]

# kitty: its version from its installation (KITTY_INSTALLATION_DIR), the font from kitty.conf and -o, compared
# with what kitty's own load_config makes of the same file and overrides.
mkdir -p "$HOMEDIR/.config/kitty"
printf '# a comment\nfont_family      DejaVu Sans Mono\nfont_size 13.0\n' >"$HOMEDIR/.config/kitty/kitty.conf"
run kitty kitty -o font_size=12 "${INNER[@]}" "$T/kitty" "$HOMEDIR" "$BIN"
ref_version=$(kitty --version | awk '{ print $2 }')
ref_font=$(kitty +runpy "from kitty.config import load_config
o = load_config('$HOMEDIR/.config/kitty/kitty.conf', overrides=('font_size 12',))
print(o.font_family, ('%g' % o.font_size))" 2>/dev/null)
expect_true "kitty: '$GOT_NAME', ps '$REF_COMM', kitty --version $ref_version" \
  [ "$REF_COMM" = kitty -a "$GOT_NAME" = "kitty $ref_version" ]
expect_true "kitty's font: '$GOT_FONT', load_config '$ref_font'" [ "$GOT_FONT" = "$ref_font" -a -n "$ref_font" ]
rm -r "$HOMEDIR/.config/kitty"
run kitty-default kitty "${INNER[@]}" "$T/kitty-default" "$HOMEDIR" "$BIN"
ref_font=$(kitty +runpy "from kitty.config import load_config
o = load_config(); print(o.font_family, ('%g' % o.font_size))" 2>/dev/null)
expect_true "kitty without a kitty.conf: '$GOT_FONT', load_config '$ref_font'" [ "$GOT_FONT" = "$ref_font" -a -n "$ref_font" ]

# rxvt-unicode: no version without a child; its font from -fn.
run urxvt urxvt -fn 'xft:DejaVu Sans Mono:size=10' -e "${INNER[@]}" "$T/urxvt" "$HOMEDIR" "$BIN"
expect_true "urxvt: '$GOT_NAME', ps '$REF_COMM'" [ "$REF_COMM" = urxvt -a "$GOT_NAME" = urxvt ]
expect_true "urxvt -fn 'xft:DejaVu Sans Mono:size=10': '$GOT_FONT'" [ "$GOT_FONT" = "DejaVu Sans Mono 10" ]

# alacritty (which gives its children the passwd home, not its own): alacritty.yml of its own home, -o over it.
mkdir -p "$HOMEDIR/.config/alacritty"
printf 'window:\n  padding:\n    x: 2\nfont:\n  normal:\n    family: DejaVu Sans Mono\n    style: Book\n  size: 12.0\n' \
  >"$HOMEDIR/.config/alacritty/alacritty.yml"
run alacritty alacritty -o font.size=14 -e "${INNER[@]}" "$T/alacritty" "$HOMEDIR" "$BIN"
expect_true "alacritty: '$GOT_NAME', ps '$REF_COMM'" [ "$REF_COMM" = alacritty -a "$GOT_NAME" = alacritty ]
expect_true "alacritty.yml's family with -o font.size=14: '$GOT_FONT'" [ "$GOT_FONT" = "DejaVu Sans Mono 14" ]

# Konsole: KONSOLE_VERSION, and Font= of the profile konsolerc names.
mkdir -p "$HOMEDIR/.config" "$HOMEDIR/.local/share/konsole"
printf '[Desktop Entry]\nDefaultProfile=Test.profile\n' >"$HOMEDIR/.config/konsolerc"
printf '[Appearance]\nColorScheme=Breeze\nFont=DejaVu Sans Mono,13,-1,5,50,0,0,0,0,0\n\n[General]\nName=Test\n' \
  >"$HOMEDIR/.local/share/konsole/Test.profile"
run konsole env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$T" dbus-run-session -- konsole --nofork \
  -e "${INNER[@]}" "$T/konsole" "$HOMEDIR" "$BIN"
ref_version=$(QT_QPA_PLATFORM=xcb DISPLAY=$D XDG_RUNTIME_DIR=$T konsole --version 2>/dev/null | awk '{ print $2 }')
expect_true "konsole: '$GOT_NAME', ps '$REF_COMM', konsole --version $ref_version" \
  [ "$REF_COMM" = konsole -a "$GOT_NAME" = "konsole $ref_version" ]
expect_true "Konsole's profile font: '$GOT_FONT'" [ "$GOT_FONT" = "DejaVu Sans Mono 13" ]

# xfce4-terminal: font-name of its xfconf channel.
mkdir -p "$HOMEDIR/.config/xfce4/xfconf/xfce-perchannel-xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<channel name="xfce4-terminal" version="1.0">\n  <property name="font-name" type="string" value="DejaVu Sans Mono 10"/>\n</channel>\n' \
  >"$HOMEDIR/.config/xfce4/xfconf/xfce-perchannel-xml/xfce4-terminal.xml"
run xfce4-terminal dbus-run-session -- xfce4-terminal --disable-server -x "${INNER[@]}" "$T/xfce4-terminal" "$HOMEDIR" "$BIN"
expect_true "xfce4-terminal: '$GOT_NAME', ps '$REF_COMM'" [ "$REF_COMM" = xfce4-terminal -a "$GOT_NAME" = xfce4-terminal ]
expect_true "xfce4-terminal's font-name: '$GOT_FONT'" [ "$GOT_FONT" = "DejaVu Sans Mono 10" ]

# GNOME Terminal: its server, started over the session bus, takes the default profile's font from dconf
# (databases made by dconf compile), or the desktop's monospace font where the profile says use-system-font.
# The schemas are the installed ones, compiled here with a default of GNOME's own for monospace-font-name.
# Each case is compared with gsettings get on the same files, and with the terminal itself: its window for
# 80 x 24 cells is as large as that of a profile that names our answer as its font.
mkdir -p "$T/gschemas"
cp /usr/share/glib-2.0/schemas/org.gnome.Terminal.gschema.xml /usr/share/glib-2.0/schemas/10_gnome-terminal.gschema.override \
  /usr/share/glib-2.0/schemas/org.gnome.desktop.interface.gschema.xml /usr/share/glib-2.0/schemas/org.gnome.desktop.enums.xml \
  "$T/gschemas/"
printf "[org.gnome.desktop.interface:GNOME]\nmonospace-font-name='DejaVu Sans Mono 12'\n" >"$T/gschemas/20_test.gschema.override"
glib-compile-schemas --strict "$T/gschemas"
GT=(env LANG=C.UTF-8 NO_AT_BRIDGE=1 GSETTINGS_SCHEMA_DIR="$T/gschemas" XDG_RUNTIME_DIR="$T/gt-run")
U1=11111111-2222-4333-8444-555555555555 U2=22222222-3333-4444-8555-666666666666 U3=33333333-4444-4555-8666-777777777777
DEFAULT_UUID=b1dcc9dd-5262-4d8d-a863-c897e6d979b9
PROFILES="[org/gnome/terminal/legacy/profiles:]"
GT_PROGRAM=("$BIN")
# gterm NAME DESKTOP KEYS: the user database from KEYS, then gnome-terminal running GT_PROGRAM; its window's
# size in $GOT_SIZE.
gterm() {
  rm -rf "$T/gt-keys" "$T/gt-run" "$HOMEDIR/.config/dconf"
  mkdir -p "$T/gt-keys" "$T/gt-run" "$HOMEDIR/.config/dconf"
  printf '%s\n' "$3" >"$T/gt-keys/00"
  dconf compile "$HOMEDIR/.config/dconf/user" "$T/gt-keys"
  run "$1" "${GT[@]}" XDG_CURRENT_DESKTOP="$2" dbus-run-session -- gnome-terminal --wait -- \
    "${INNER[@]}" "$T/$1" "$HOMEDIR" "${GT_PROGRAM[@]}"
  GOT_SIZE=$(cat "$T/$1.size" 2>/dev/null)
}
# gs DESKTOP SCHEMA[:PATH] KEY: gsettings get over the same database and schemas, its quotes taken off.
gs() {
  "${ENV[@]}" "${GT[@]}" XDG_CURRENT_DESKTOP="$1" GSETTINGS_BACKEND=dconf gsettings get "$2" "$3" 2>/dev/null |
    sed "s/^'\\(.*\\)'\$/\\1/"
}
# case NAME DESKTOP UUID KEYS: GNOME Terminal opens profile UUID; its font as gsettings says it is the
# answer, and the window the size the answer gives it.
gterm_case() {
  local name=$1 desktop=$2 uuid=$3 keys=$4 ref
  gterm "gnome-terminal-$name" "$desktop" "$keys"
  local size=$GOT_SIZE font=$GOT_FONT
  if [ "$(gs "$desktop" "org.gnome.Terminal.Legacy.Profile:/org/gnome/terminal/legacy/profiles:/:$uuid/" use-system-font)" = true ]; then
    ref=$(gs "$desktop" org.gnome.desktop.interface monospace-font-name)
  else
    ref=$(gs "$desktop" "org.gnome.Terminal.Legacy.Profile:/org/gnome/terminal/legacy/profiles:/:$uuid/" font)
  fi
  expect_true "gnome-terminal, $name: '$font', gsettings '$ref'" [ "$font" = "$ref" -a -n "$ref" ]
  gterm "gnome-terminal-$name-ref" "$desktop" "$PROFILES
default='$U3'
list=['$U3']
[org/gnome/terminal/legacy/profiles:/:$U3]
use-system-font=false
font='$font'"
  expect_true "gnome-terminal, $name: a window of $size, one whose profile's font is '$font' $GOT_SIZE" \
    [ "$size" = "$GOT_SIZE" -a -n "$size" ]
}
gterm_case own-font "" "$U1" "$PROFILES
default='$U1'
list=['$U2', '$U1']
[org/gnome/terminal/legacy/profiles:/:$U1]
use-system-font=false
font='DejaVu Sans Mono 13'"
expect_true "gnome-terminal: '$GOT_NAME', ps '$REF_COMM'" [ "$REF_COMM" = gnome-terminal- -a "$GOT_NAME" = gnome-terminal ]
expect_true "gnome-terminal's own font: '$GOT_FONT'" [ "$GOT_FONT" = "DejaVu Sans Mono 13" ]
gterm_case system-font "" "$U1" "$PROFILES
default='$U1'
list=['$U1']
[org/gnome/terminal/legacy/profiles:/:$U1]
font='DejaVu Sans Mono 13'
[org/gnome/desktop/interface]
monospace-font-name='DejaVu Sans Mono 9'"
gterm_case system-font-default "" "$U1" "$PROFILES
default='$U1'
list=['$U1']
[org/gnome/terminal/legacy/profiles:/:$U1]
use-system-font=true
font='DejaVu Sans Mono 13'"
gterm_case system-font-gnome GNOME "$U1" "$PROFILES
default='$U1'
list=['$U1']"
gterm_case no-default "" "$DEFAULT_UUID" "[org/gnome/terminal/legacy/profiles:/:$U1]
use-system-font=false
font='DejaVu Sans Mono 8'
[org/gnome/terminal/legacy/profiles:/:$DEFAULT_UUID]
use-system-font=false
font='DejaVu Sans Mono 11'"
gterm_case empty-profile "" "$U2" "$PROFILES
default='$U2'
list=['$U1', '$U2']
[org/gnome/terminal/legacy/profiles:/:$U1]
use-system-font=false
font='DejaVu Sans Mono 13'
[org/gnome/desktop/interface]
monospace-font-name='DejaVu Sans Mono 9'"
gterm_case default-not-listed "" "$U2" "$PROFILES
default='$U1'
list=['$U2', '$U3']
[org/gnome/terminal/legacy/profiles:/:$U1]
use-system-font=false
font='DejaVu Sans Mono 7'
[org/gnome/terminal/legacy/profiles:/:$U2]
use-system-font=false
font='DejaVu Sans Mono 14'"
# A default that is no UUID gives way to the list's first; a list that is empty or names anything but UUIDs
# counts as unset, so its schema's default, whose one profile the default then is not.
gterm_case default-no-uuid "" "$U2" "$PROFILES
default='not-a-uuid'
list=['$U2', '$DEFAULT_UUID']
[org/gnome/terminal/legacy/profiles:/:$U2]
use-system-font=false
font='DejaVu Sans Mono 14'"
for list in "no-uuid=['$U2', 'bogus']" "empty=@as []"; do
  gterm_case "list-${list%%=*}" "" "$DEFAULT_UUID" "$PROFILES
default='$U2'
list=${list#*=}
[org/gnome/terminal/legacy/profiles:/:$U2]
use-system-font=false
font='DejaVu Sans Mono 14'
[org/gnome/terminal/legacy/profiles:/:$DEFAULT_UUID]
use-system-font=false
font='DejaVu Sans Mono 7'"
done

# The databases and schemas are read once a run for all the keywords that take them, the terminal's profile
# keys among them.
GT_PROGRAM=(strace -f -qq -e trace=openat -o "$T/gt.trace" "$BIN")
gterm gnome-terminal-reads GNOME "$PROFILES
default='$U1'
list=['$U1']"
opened=$(grep -E 'dconf/user|gschemas.compiled' "$T/gt.trace" | grep -v ENOENT | sed 's/^[0-9]* *//' | sort | uniq -c)
expect_true "gnome-terminal, --json: each database and schema file opened once: $opened" \
  sh -c '[ -n "$1" ] && echo "$1" | grep -q "dconf/user" && ! echo "$1" | grep -qv "^ *1 "' - "$opened"
GT_PROGRAM=("$BIN")

# tmux inside xterm: the multiplexer is what the session writes to; its version from TERM_PROGRAM_VERSION,
# no font of its own.
run tmux xterm -e tmux -L "$TMUX_SOCKET" new-session "${INNER[*]} $T/tmux $HOMEDIR $BIN"
ref_version=$(tmux -V | awk '{ print $2 }')
expect_true "tmux in xterm: '$GOT_NAME', ps '$REF_COMM', tmux -V $ref_version" \
  [ "$REF_COMM" = "tmux: server" -a "$GOT_NAME" = "tmux $ref_version" ]
expect_true "tmux: no font of its own: '$GOT_FONT'" [ -z "$GOT_FONT" ]
tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null

# A remote session: sshd, in a network and mount namespace of its own (its /run a tmpfs there), with keys made
# for the test; the program run by ssh, its chain as ps gives it on the same side.
if [ "$(id -u)" != 0 ] || [ ! -x /usr/sbin/sshd ]; then
  fs_cannot_run "the sshd case" "it needs root and openssh-server"
else
  ssh-keygen -q -t ed25519 -N '' -f "$T/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$T/client_key"
  cat >"$T/ssh.sh" <<'SH'
t=$1 bin=$2 home=$3
ip link set lo up && mount -t tmpfs fluffyscan-run /run && mkdir -p /run/sshd || exit 1
/usr/sbin/sshd -D -e -f /dev/null -o ListenAddress=127.0.0.1 -o "HostKey=$t/host_key" \
  -o "AuthorizedKeysFile=$t/client_key.pub" -o "PidFile=$t/sshd.pid" -o StrictModes=no \
  -o PermitRootLogin=prohibit-password -o UsePAM=no -o PrintLastLog=no -o PrintMotd=no 2>"$t/sshd.log" &
sshd=$!
ssh=(ssh -F /dev/null -i "$t/client_key" -o BatchMode=yes -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null
  -o ConnectTimeout=10 -o LogLevel=ERROR root@127.0.0.1)
for _ in $(seq 120); do "${ssh[@]}" true </dev/null 2>/dev/null && break; sleep 0.25; done
"${ssh[@]}" "env -i HOME=$home PATH=/usr/bin:/bin $bin --noascii --nouwu" </dev/null >"$t/ssh.ours" 2>"$t/ssh.err"
"${ssh[@]}" 'pid=$$; while [ "$pid" -gt 1 ]; do ps -o comm= -p "$pid"; pid=$(ps -o ppid= -p "$pid" | tr -d " "); done' \
  </dev/null >"$t/ssh.chain"
kill "$sshd"
wait "$sshd"
SH
  # The namespaces' one way in (ns.sh), which also works where "/" is no mount point (a plain chroot) and
  # refuses where a mount made here would show outside.
  "${FS_NS[@]}" "$T" /usr/bin/unshare -n /bin/bash "$T/ssh.sh" "$T" "$BIN" "$HOMEDIR"
  GOT_NAME=$(sed -n 1p "$T/ssh.ours" | sed -e 's/^  //' -e "s/$ESC\\[0m\$//")
  GOT_FONT=$(sed -n 2p "$T/ssh.ours" | sed -e 's/^  //' -e "s/$ESC\\[0m\$//")
  REF_COMM=$(sed -n 2p "$T/ssh.chain")
  expect_true "ssh: '$GOT_NAME', ps '$REF_COMM' ($(cat "$T/sshd.log" "$T/ssh.err" 2>/dev/null | head -n 3))" \
    [ "$REF_COMM" = sshd -a "$GOT_NAME" = sshd ]
  expect_true "ssh: no font: '$GOT_FONT'" [ -z "$GOT_FONT" ]
fi

# No terminal up the chain (a PID namespace of its own, whose first process the program is): both empty.
# Inside ns.sh's namespace, whose mounts are private, so proc can be mounted without changing "/" (a plain
# chroot's cannot be changed).
pidns=("${FS_NS[@]}" "$T" /usr/bin/unshare -fp --mount-proc --propagation unchanged)
"${pidns[@]}" /bin/true 2>/dev/null || pidns=("${FS_NS[@]}" "$T" /usr/bin/unshare -rfp --mount-proc --propagation unchanged)
"${ENV[@]}" "${pidns[@]}" "$BIN" --noascii --nouwu </dev/null >"$T/none.out" 2>&1
expect_true "no terminal: empty rows" [ "$(cat "$T/none.out")" = "  $RST"$'\n'"  $RST" ]
fs_end
