# The harness itself: fixtures at any absolute path reach the program and nothing else, a fixture removed
# between two runs is gone, and the harness works inside a plain chroot, where "/" is not a mount point.
. "$(dirname "$0")/../harness.sh"

fs_begin fixtures-at-any-path
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * x'
for path in /lib/apk/db/installed /var/lib/dpkg/status /snap/core/x /sys/class/power_supply/BAT0/type; do
  fs_rootfile "$path" "at $path"
  fs_run --nouwu "--ascii=$path"
  expect_stdout "at $path  x${RST}"$'\n'
  expect_stderr ''
done
# The system's own entries stay reachable beside a fixture under /lib, and none of it lands on the system.
fs_in_root /bin/sh -c 'test -e /lib/x86_64-linux-gnu || test -e /lib64 || ls /lib/ >/dev/null' &&
  expect_true "no fixture written through to the system" test ! -e /usr/lib/apk/db/installed
fs_nofix /var/lib/dpkg/status
fs_run --nouwu --ascii=/var/lib/dpkg/status
expect_stdout "  x${RST}"$'\n'
fs_end

fs_begin inside-a-chroot
# A root of its own that is not a mount point, as in a chroot or many containers; the case above runs again
# in it, with the same harness.
cr=$T/chroot
mkdir -p "$cr"/{usr,dev,proc,tmp} "$cr$HERE" "$cr$(dirname "$BIN")"
for l in bin sbin lib lib32 lib64 libx32; do [ -L "/$l" ] && ln -s "$(readlink "/$l")" "$cr/$l"; done
src=$(cd "$HERE/../.." && pwd)
mkdir -p "$cr$src"
"${FS_NS[@]}" "$T" /bin/bash -c '
  set -e
  cr=$1 src=$2 bin=$3
  for d in usr dev proc; do mount --rbind "/$d" "$cr/$d"; done
  for l in bin sbin lib lib32 lib64 libx32; do
    if [ -d "/$l" ] && [ ! -L "/$l" ]; then mkdir -p "$cr/$l" && mount --rbind "/$l" "$cr/$l"; fi
  done
  mount --bind "$src" "$cr$src"
  mount --bind "$(dirname "$bin")" "$cr$(dirname "$bin")"
  exec chroot "$cr" /usr/bin/env -i PATH=/usr/bin:/bin FLUFFYSCAN_BIN="$bin" /bin/bash "$src/tests/e2e/cases/layout_statements.sh"
' _ "$cr" "$src" "$BIN" >"$T/chroot.log" 2>&1
RC=$?
expect_rc 0
expect_true "the cases ran in the chroot" grep -q '^ok: statements' "$T/chroot.log"
[ "$RC" = 0 ] || sed 's/^/  chroot| /' "$T/chroot.log"
fs_end
