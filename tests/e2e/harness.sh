# End-to-end harness: sourced by every case script. Runs the real binary with a temporary HOME, stub
# programs on PATH, a controlled environment, and fixture files in place of /etc/os-release,
# /proc/meminfo and /proc/uptime (a private mount namespace), then compares outputs byte for byte.
#
# A case script calls:  fs_begin NAME  ... set up ...  fs_run ARGS  ... expectations ...  and finally fs_end.
set -u

BIN=${FLUFFYSCAN_BIN:?set FLUFFYSCAN_BIN to the binary under test}
# The reference tools (who, sensors, df, ...) run in one locale, whatever this machine's: a fresh one has
# none set, and its POSIX locale changes their dates and degree signs. The program gets its own environment.
export LC_ALL=C.UTF-8
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ESC=$'\x1b'
RST="$ESC[0m"
FS_FAILED=0
FS_CHECKS=0

# A mount namespace of our own for every run, through ns.sh (the one way to get one; it explains the choices).
# When none can be had the tests cannot run: that fails, with the reason, unless FLUFFYSCAN_E2E_SKIP=1 asks
# for a skip (reported as skipped).
if FLUFFYSCAN_UNSHARE=$(/bin/bash "$HERE/ns.sh" --probe); then
  export FLUFFYSCAN_UNSHARE
else
  FS_WHY=$FLUFFYSCAN_UNSHARE
  if [ "${FLUFFYSCAN_E2E_SKIP:-0}" = 1 ]; then
    echo "SKIPPED (FLUFFYSCAN_E2E_SKIP=1): end-to-end tests cannot run here: $FS_WHY"
    exit 77
  fi
  echo "FAILED: end-to-end tests cannot run here (no mount namespace of our own): $FS_WHY" >&2
  echo "        run as root, allow user namespaces, or set FLUFFYSCAN_E2E_SKIP=1 to skip them" >&2
  exit 1
fi
# "${FS_NS[@]}" DIR COMMAND...: COMMAND in a mount namespace of its own, where mounts made under DIR stay there.
FS_NS=(/bin/bash "$HERE/ns.sh")

# sgr R G B: the escape text the colour table makes for one colour.
sgr() { printf '%s[38:2::%s:%s:%sm' "$ESC" "$1" "$2" "$3"; }
RED=$(sgr 255 0 0)
GREEN=$(sgr 0 255 0)
BLUE=$(sgr 0 0 255)
WHITE=$(sgr 255 255 255)
MAGENTA=$(sgr 255 0 255)

DEFAULT_COLORS=$'red 255 0 0\ngreen 0 255 0\nblue 0 0 255\nwhite 255 255 255\nmagenta 255 0 255\n'
# A colour table without the magenta of the default layout: such a file stays as it is.
FOUR_COLORS=$'red 255 0 0\ngreen 0 255 0\nblue 0 0 255\nwhite 255 255 255'
DEFAULT_LAYOUT='println green fluffyscan 🔥
info magenta username
print blue @
infoln blue hostname
print white uptime:     
infoln red uptime
print white shell:      
infoln blue shell
print white distro:     
infoln blue distro
print white terminal:   
infoln blue terminal
print white memory:     
info blue memoryUsed
print white /
infoln blue memoryAll
'

# Fresh temporary world for one scenario. Everything the run may touch lives under $T: the run sees a
# root of its own (see ns-exec.sh), so even a run without HOME writes only there.
fs_begin() {
  FS_NAME=$1
  T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-e2e.XXXXXX")
  HOMEDIR=$T/home
  STUBS=$T/bin
  FIX=$T/fix
  mkdir -p "$HOMEDIR" "$STUBS" "$FIX"
  # The earlier name of the namespace prefix, for this scenario's folder: "${FS_UNSHARE[@]}" ns-exec.sh "$T" ...
  FS_UNSHARE=("${FS_NS[@]}" "$T")
  FS_ENV=(HOME="$HOMEDIR" PATH="$STUBS" SHELL=/bin/zsh TERM=xterm-256color)
  fs_stub whoami $'ann\n'
  fs_stub uname $'box\n'
  fs_stub lspci ''
  fs_osrelease $'NAME="Test Linux"\nID=testos\nPRETTY_NAME="Test Linux 1.0"\n'
  fs_meminfo $'MemTotal:       16303488 kB\nMemFree:         8000000 kB\nMemAvailable:   12000000 kB\n'
  fs_uptime $'12345.67 54321.00\n'
}

# fs_end: removes the temporary world and reports the scenario; a script may hold several scenarios.
fs_end() {
  rm -rf "$T" 2>/dev/null || { chmod -R u+rwx "$T" && rm -rf "$T"; }
  if [ "$FS_FAILED" -ne 0 ]; then
    echo "FAILED: $FS_NAME ($FS_FAILED of $FS_CHECKS checks)"
    FS_FAILED_SCENARIOS=$((FS_FAILED_SCENARIOS + 1))
  else
    echo "ok: $FS_NAME ($FS_CHECKS checks)"
  fi
  FS_TOTAL_CHECKS=$((FS_TOTAL_CHECKS + FS_CHECKS))
  FS_FAILED=0 FS_CHECKS=0
}

# The script's verdict: a failed scenario, a script error, or a script that checked nothing fails it.
fs_verdict() {
  local rc=$1
  [ "$rc" -ne 0 ] && exit "$rc"
  [ "$FS_FAILED_SCENARIOS" -ne 0 ] && exit 1
  if [ "$FS_TOTAL_CHECKS" -eq 0 ]; then
    echo "FAILED: no checks ran (missing fs_end?)"
    exit 1
  fi
  exit 0
}
FS_FAILED_SCENARIOS=0
FS_TOTAL_CHECKS=0
trap 'fs_verdict $?' EXIT

# fs_stub NAME OUTPUT [EXIT]: a program on PATH that prints OUTPUT exactly and exits with EXIT.
fs_stub() {
  printf '%s' "$2" >"$STUBS/$1.out"
  printf '#!/bin/sh\n/bin/cat "%s"\nexit %s\n' "$STUBS/$1.out" "${3:-0}" >"$STUBS/$1"
  chmod +x "$STUBS/$1"
}
fs_nostub() { rm -f "$STUBS/$1" "$STUBS/$1.out"; }

# fs_env VAR=VALUE...: set variables for the run;  fs_unenv VAR...: leave them unset.
fs_env() {
  local kv
  for kv in "$@"; do
    fs_unenv "${kv%%=*}"
    FS_ENV+=("$kv")
  done
}
fs_unenv() {
  local v keep=() e
  for e in "${FS_ENV[@]}"; do
    keep+=("$e")
    for v in "$@"; do
      [ "${e%%=*}" = "$v" ] && unset 'keep[-1]' && break
    done
  done
  FS_ENV=("${keep[@]}")
}

CONFDIR_REL=.config/fluffyscan
confdir() { echo "$HOMEDIR/$CONFDIR_REL"; }
# fs_colors TEXT / fs_conf TEXT: the two configuration files, written exactly.
fs_colors() { mkdir -p "$(confdir)" && printf '%s' "$1" >"$(confdir)/colors"; }
fs_conf() { mkdir -p "$(confdir)" && printf '%s' "$1" >"$(confdir)/conf"; }
# Fixture files: fs_rootfile PATH CONTENT puts a file at any absolute PATH of the run's root (/proc/cpuinfo,
# /sys/..., /etc/..., /var/..., /home/ann/art.txt); "$(fs_fixture PATH)" is where it lies here, for fixtures
# that are written directly (FIFOs, folders, zero bytes); fs_nofix PATH leaves that path absent.
fs_fixture() { echo "$FIX/rootfs$1"; }
fs_rootfile() { rm -rf "$FIX/rootfs$1" && mkdir -p "$FIX/rootfs$(dirname "$1")" && printf '%s' "$2" >"$FIX/rootfs$1"; }
fs_nofix() { rm -rf "${FIX:?}/rootfs$1"; }
fs_osrelease() { fs_rootfile /etc/os-release "$1"; }
fs_meminfo() { fs_rootfile /proc/meminfo "$1"; }
fs_uptime() { fs_rootfile /proc/uptime "$1"; }

# until_ok TRIES COMMAND...: COMMAND until it succeeds, 0.1 s apart (servers may take seconds to start on a busy machine).
until_ok() { local n=$1; shift; while ! "$@" >/dev/null 2>&1; do n=$((n - 1)); [ $n -gt 0 ] || return 1; sleep 0.1; done; }
# stop PID...: ends the processes this script started, and their children, by their ids.
stop() {
  local p c
  for p in "$@"; do
    for c in $(ps -o pid= --ppid "$p" 2>/dev/null); do kill "$c" 2>/dev/null; done
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
}
# fs_xvfb ARGS...: an Xvfb with those arguments (its screens) for this scenario, its id added to PIDS for the
# script to end; its display's name in DISPLAY_NAME once it has one.
fs_xvfb() {
  Xvfb -displayfd 3 "$@" -nolisten tcp -ac 3>"$T/display" >"$T/xvfb.log" 2>&1 &
  PIDS+=($!)
  until_ok 300 test -s "$T/display" || { echo "FAILED: Xvfb did not start: $(cat "$T/xvfb.log")" >&2; exit 1; }
  DISPLAY_NAME=:$(cat "$T/display")
}

# fs_cannot_run WHAT WHY: a case this machine cannot run fails the script, with the reason, unless
# FLUFFYSCAN_E2E_SKIP=1 asks for a skip.
fs_cannot_run() {
  if [ "${FLUFFYSCAN_E2E_SKIP:-0}" = 1 ]; then
    echo "SKIPPED (FLUFFYSCAN_E2E_SKIP=1): $1 cannot run: $2"
  else
    echo "FAILED: $1 cannot run: $2" >&2
    FS_FAILED_SCENARIOS=$((FS_FAILED_SCENARIOS + 1))
  fi
}

# fs_in_root COMMAND...: runs COMMAND in the run's own root (private mounts, fixtures in place). FS_WRAP may hold
# a command that the whole run goes through first, such as a new network namespace set up by a script.
FS_WRAP=()
fs_in_root() { "${FS_WRAP[@]}" "${FS_NS[@]}" "$T" /bin/bash "$HERE/ns-exec.sh" "$T" "$BIN" "$@"; }
# fs_exec ARGS...: the binary with the scenario's environment, in the run's own root; redirect as needed. FS_PREFIX
# may hold a command of the root that runs the binary (GNU time, setpriv).
FS_PREFIX=()
fs_exec() { fs_in_root "${FS_PREFIX[@]}" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" "$@"; }

# fs_run_once ARGS...: a single run with stdout and stderr apart, for runs that change files.
fs_run_once() {
  OUT=$T/stdout ERR=$T/stderr BOTH=
  fs_exec "$@" </dev/null >"$OUT" 2>"$ERR"
  RC=$?
}
# fs_run ARGS...: runs the binary twice, once with stdout and stderr apart and once interleaved on one
# file; results in $OUT, $ERR, $BOTH (file paths) and $RC.
fs_run() {
  fs_run_once "$@"
  BOTH=$T/both
  fs_exec "$@" </dev/null >"$BOTH" 2>&1
}

fs_fail() {
  FS_FAILED=$((FS_FAILED + 1))
  echo "--- FAIL [$FS_NAME] $1"
}

# expect_file WHAT FILE EXPECTED: FILE must hold exactly EXPECTED.
expect_file() {
  FS_CHECKS=$((FS_CHECKS + 1))
  printf '%s' "$3" >"$T/expected"
  if ! cmp -s "$T/expected" "$2"; then
    fs_fail "$1 differs (expected, then actual; escapes shown as \\e):"
    sed 's/\x1b/\\e/g' "$T/expected" | cat -A | sed 's/^/  exp| /'
    sed 's/\x1b/\\e/g' "$2" | cat -A | sed 's/^/  got| /'
  fi
}
expect_stdout() { expect_file stdout "$OUT" "$1"; }
expect_stderr() { expect_file stderr "$ERR" "$1"; }
expect_both() { expect_file "stdout+stderr" "$BOTH" "$1"; }
expect_rc() {
  FS_CHECKS=$((FS_CHECKS + 1))
  [ "$RC" = "$1" ] || fs_fail "exit status $RC, expected $1"
}
# expect_true DESCRIPTION COMMAND...: a free-form check.
expect_true() {
  local what=$1
  shift
  FS_CHECKS=$((FS_CHECKS + 1))
  "$@" || fs_fail "$what"
}

# The default logo (the cat) as its rows, and a row's logo cell.
CAT_ROWS=(
  '  /\_____/\    '
  ' (  o   o  )   '
  ' (    ^    )   '
  "  \\  '-'  /  "
  '  /  ???  \  '
  ' (  |   |  )  '
  '  \_|___|_/  '
  ''
)
CAT_WIDTH=17
# cell I: logo row I of the cat widened to the cell; past the last row, a blank cell.
cell() {
  local row=${CAT_ROWS[$1]-}
  printf '%s%*s' "$row" $((CAT_WIDTH - ${#row})) ''
}

# The Alpine art as its rows, and the blanks that widen each to its 19-column cell. Row 5 holds two letters
# of two bytes each: 16 code points but 18 bytes, so it gets 3 blanks, not 1.
ALPINE_ROWS=(
  ''
  '     /\     '
  '    /  \/\  '
  '   / /\ \  \'
  '  / /  \ \/\ \   '
  $' /_/ \xc3\x84lp\xc3\xa9 \\_\\_\\ '
  '' '' ''
)
ALPINE_PADS=(19 7 7 7 2 3 19 19 19)
alpine_cell() { printf '%s%*s' "${ALPINE_ROWS[$1]}" "${ALPINE_PADS[$1]}" ''; }
