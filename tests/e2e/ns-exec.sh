#!/bin/bash
# Runs inside a private mount namespace: builds a small root from the system's /usr and /dev, the test's
# own directory and fixture files in place of /etc and /proc, then execs the command in it. The root is a
# directory of the test, so what a run writes outside its HOME (say /.config) is kept for the next run.
# usage: ns-exec.sh TESTDIR BINARY COMMAND [ARGS...]
# TESTDIR/fix may hold os-release (a file or a directory), meminfo and uptime: whatever is absent is absent.
# TESTDIR/fix/rootfs holds further files to place in the new root (for example /home/ann/art.txt).
set -eu
t=$1 bin=$2
shift 2
root=$t/.root
/bin/mkdir -p "$root/usr" "$root/dev" "$root/proc" "$root/etc" "$root/tmp" "$root/.realproc" "$root$t"
/bin/mount -t tmpfs -o mode=755 fluffyscan-etc "$root/etc"
/bin/mount -t tmpfs -o mode=755 fluffyscan-proc "$root/proc"
/bin/mount --rbind /usr "$root/usr"
/bin/mount --rbind /dev "$root/dev"
for l in bin sbin lib lib32 lib64 libx32; do
  if [ -L "/$l" ]; then
    /bin/ln -sfn "$(/bin/readlink "/$l")" "$root/$l"
  elif [ -d "/$l" ]; then
    /bin/mkdir -p "$root/$l" && /bin/mount --rbind "/$l" "$root/$l"
  fi
done
/bin/mount --bind "$t" "$root$t"
/bin/mkdir -p "$root$(dirname "$bin")"
/bin/touch "$root$bin"
/bin/mount --bind "$bin" "$root$bin"

# /proc: only the fixtures, plus the entries sanitizer runtimes read about their own process (exec keeps this pid).
/bin/mount --bind /proc "$root/.realproc"
/bin/ln -s /.realproc/self "$root/proc/self"
/bin/ln -s "/.realproc/$$" "$root/proc/$$"
for f in meminfo uptime; do
  [ -e "$t/fix/$f" ] && /bin/cp -a "$t/fix/$f" "$root/proc/$f"
done
[ -e "$t/fix/os-release" ] && /bin/cp -a "$t/fix/os-release" "$root/etc/os-release"
[ -d "$t/fix/rootfs" ] && /bin/cp -a "$t/fix/rootfs/." "$root/"
exec /usr/sbin/chroot "$root" "$@"
