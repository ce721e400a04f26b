#!/bin/bash
# Runs inside the mount namespace that ns.sh makes for TESTDIR (what it mounts there stays there): builds a
# small root from the system's /usr and /dev, the test's own directory and the test's fixture tree, then execs
# the command in it. The root is a directory of the test, so what a run writes outside its HOME (say
# /.config) is kept for the next run.
# usage: ns-exec.sh TESTDIR BINARY COMMAND [ARGS...]
# TESTDIR/fix/rootfs mirrors the new root: TESTDIR/fix/rootfs/proc/cpuinfo becomes /proc/cpuinfo, and so on
# for any absolute path. Each top-level folder of it (and /etc and /proc always) is a fresh tmpfs in every
# run, so a fixture removed between two runs is gone in the second; what is absent there is absent.
set -eu
t=$1 bin=$2
shift 2
root=$t/.root
# Outside that namespace its mounts would land on the machine itself.
case $t/ in
  "${FLUFFYSCAN_NS_DIR:-//}"/*) ;;
  *) echo "ns-exec: run it through ns.sh for $t (\"\${FS_NS[@]}\" \"\$T\" ...)" >&2 && exit 1 ;;
esac
fix=$t/fix/rootfs
/bin/mkdir -p "$root"
/bin/mkdir -p "$root/usr" "$root/dev" "$root/proc" "$root/etc" "$root/tmp" "$root/.realproc" "$root$t"
/bin/mount --rbind /usr "$root/usr"
/bin/mount --rbind /dev "$root/dev"
/bin/mount --bind "$t" "$root$t"
/bin/mkdir -p "$root$(dirname "$bin")"
/bin/touch "$root$bin"
/bin/mount --bind "$bin" "$root$bin"

# fresh DIR: an empty tmpfs at DIR of the new root.
fresh() {
  /bin/rm -f "$root/$1" 2>/dev/null || true
  /bin/mkdir -p "$root/$1"
  /bin/mount -t tmpfs -o mode=755 fluffyscan-fixture "$root/$1"
}
fresh etc
fresh proc
tops=()
[ -d "$fix" ] && mapfile -t tops < <(cd "$fix" && /bin/ls -A)
for l in bin sbin lib lib32 lib64 libx32; do
  [ -e "/$l" ] || continue
  if [[ " ${tops[*]} " == *" $l "* ]]; then
    # Fixtures under /lib and the like: a folder of their own that still leads to the system's entries.
    fresh "$l"
    for e in /"$l"/*; do /bin/ln -s "$(/bin/readlink -f "$e")" "$root/$l/${e##*/}"; done
  elif [ -L "/$l" ]; then
    /bin/ln -sfn "$(/bin/readlink "/$l")" "$root/$l"
  else
    /bin/mkdir -p "$root/$l" && /bin/mount --rbind "/$l" "$root/$l"
  fi
done
for top in "${tops[@]}"; do
  case $top in
    usr | dev) echo "ns-exec: fixtures under /$top are not supported (the system's own is bound there)" >&2 && exit 1 ;;
    etc | proc | bin | sbin | lib | lib32 | lib64 | libx32) ;;
    .*) ;;  # kept in the root itself, like what the program writes there
    *) [ -d "$fix/$top" ] && fresh "$top" ;;
  esac
done
[ -d "$fix" ] && /bin/cp -a "$fix/." "$root/"

# /proc: the fixtures, plus the entries sanitizer runtimes read about their own process (exec keeps this pid).
/bin/mount --bind /proc "$root/.realproc"
/bin/ln -sfn /.realproc/self "$root/proc/self"
/bin/ln -sfn "/.realproc/$$" "$root/proc/$$"
exec /usr/sbin/chroot "$root" "$@"
