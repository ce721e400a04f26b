#!/bin/bash
# The rpm and Arch packages of contrib/, each built by the real tool from Debian (rpmbuild, makepkg), the rpm
# one checked by rpmlint, each installed into a throwaway root (rpm --root, pacman -U --root), and the installed
# program run in that root against fixture system files, its completions answering in the real shells.
set -euo pipefail
cd "$(dirname "$0")/../.."
SRC=$PWD

T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-rpm-arch.XXXXXX")
trap 'rm -rf "$T"' EXIT
# makepkg runs as an unprivileged user, who must reach its folder in here.
chmod 755 "$T"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

VERSION=$(sed -n 's/^project(fluffyscan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(sed -n 's/^Version: *//p' contrib/rpm/fluffyscan.spec)" = "$VERSION" ] ||
  fail "contrib/rpm/fluffyscan.spec is not at version $VERSION"
[ "$(sed -n 's/^pkgver=//p' contrib/arch/PKGBUILD)" = "$VERSION" ] || fail "contrib/arch/PKGBUILD is not at version $VERSION"
# tarball FILE: the checkout's files (uncommitted ones too) under fluffyscan-VERSION/, as a release holds them.
tarball() {
  git ls-files -co --exclude-standard -z |
    tar --null -T - --transform "s|^|fluffyscan-$VERSION/|" --owner=0 --group=0 -czf "$1"
}

# run_in_root ROOT NAME ARGS...: the installed ROOT/usr/bin/fluffyscan, run inside ROOT (chroot, in a namespace
# of our own) with nothing there but the package, the shared libraries it names and the fixtures below;
# output in $T/NAME.stdout and $T/NAME.stderr.
run_in_root() {
  local root=$1 name=$2 lib
  shift 2
  for lib in $(ldd "$root/usr/bin/fluffyscan" | grep -o '/[^ ]*'); do
    mkdir -p "$root$(dirname "$lib")" && cp -L "$lib" "$root$lib"
  done
  mkdir -p "$root/etc" "$root/proc" "$root/root"
  printf 'NAME="Test Linux"\nID=testos\nPRETTY_NAME="Test Linux 1.0"\n' >"$root/etc/os-release"
  printf 'MemTotal:       16303488 kB\nMemFree:         8000000 kB\nMemAvailable:   12000000 kB\n' >"$root/proc/meminfo"
  printf '12345.67 54321.00\n' >"$root/proc/uptime"
  /usr/bin/env -i HOME=/root PATH=/usr/bin TERM=xterm-256color \
    /bin/bash "$SRC/tests/e2e/ns.sh" "$T" /usr/sbin/chroot "$root" /usr/bin/fluffyscan "$@" \
    </dev/null >"$T/$name.stdout" 2>"$T/$name.stderr"
}

# check_installed ROOT ZSHDIR WHAT: the installed files, the program's runs in ROOT, and the completions.
check_installed() {
  local root=$1 zshdir=$2 what=$3 f
  for f in usr/bin/fluffyscan usr/share/fluffyscan/ansible/fluffyscan.fact; do
    [ -x "$root/$f" ] || fail "$what: $f missing or not executable"
  done
  [ -f "$root/usr/share/fluffyscan/ansible/fleet-report.yml" ] || fail "$what: no fleet report playbook"
  gzip -t "$root/usr/share/man/man1/fluffyscan.1.gz" 2>/dev/null || fail "$what: no gzipped manual page"
  [ -f "$root/usr/share/licenses/fluffyscan/LICENSE" ] || [ -f "$root/usr/share/licenses/fluffyscan-$VERSION/LICENSE" ] ||
    fail "$what: no licence"
  run_in_root "$root" first
  run_in_root "$root" second
  [ -f "$root/root/.config/fluffyscan/colors" ] && [ -f "$root/root/.config/fluffyscan/conf" ] ||
    fail "$what: the first runs did not create the default files"
  run_in_root "$root" third --nouwu --nocolor
  grep -q 'Test Linux 1.0' "$T/third.stdout" || fail "$what: the installed program shows no distribution"
  grep -q '3h 25m 45s' "$T/third.stdout" || fail "$what: the installed program shows no uptime"
  [ ! -s "$T/third.stderr" ] || fail "$what: the installed program wrote to stderr: $(cat "$T/third.stderr")"
  run_in_root "$root" json --json
  python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))
sys.exit(not (r["distro"] == "Test Linux 1.0" and r["uptime"] == 12345 and r["memoryAll"] == 16303488 * 1024))' \
    "$T/json.stdout" || fail "$what: the installed program's --json lacks the fixture values: $(cat "$T/json.stdout")"
  (. tests/e2e/complete.sh && COMPLETE_WORK=$T && installed_completions "$root/usr/share" "$zshdir") ||
    fail "$what: an installed completion does not answer"
  echo "$what: installed and run in a throwaway root; bash, zsh and fish complete it"
}

echo "--- rpm"
mkdir -p "$T/rpm/SOURCES"
tarball "$T/rpm/SOURCES/fluffyscan-$VERSION.tar.gz"
# --nodeps: Debian's rpm database knows none of the build dependencies.
rpmbuild -bb --nodeps --define "_topdir $T/rpm" --define "_smp_mflags -j$(nproc)" contrib/rpm/fluffyscan.spec \
  >"$T/rpmbuild.log" 2>&1 || {
  tail -n 40 "$T/rpmbuild.log"
  fail "rpmbuild"
}
RPM=$(ls "$T"/rpm/RPMS/*/fluffyscan-"$VERSION"-*.rpm)
echo "package: $(basename "$RPM")"
rpmlint -c contrib/rpm/rpmlint.toml contrib/rpm/fluffyscan.spec "$RPM" >"$T/rpmlint.log" 2>&1 || {
  cat "$T/rpmlint.log"
  fail "rpmlint"
}
grep -q ' 0 errors, 0 warnings' "$T/rpmlint.log" || {
  cat "$T/rpmlint.log"
  fail "rpmlint"
}
echo "rpmlint: clean (contrib/rpm/rpmlint.toml lists what is carried on purpose)"
rpm --root "$T/rpmroot" --initdb
# Debian's rpm warns that packages are for alien; into a root of their own they install all the same.
rpm --root "$T/rpmroot" -i --nodeps "$RPM" >"$T/rpm.log" 2>&1 || {
  cat "$T/rpm.log"
  fail "rpm -i"
}
rpm --root "$T/rpmroot" -V --nodeps fluffyscan || fail "rpm -V: the installed files differ from the package"
check_installed "$T/rpmroot" zsh/site-functions rpm

echo "--- Arch"
mkdir -p "$T/arch"
cp contrib/arch/PKGBUILD "$T/arch/"
tarball "$T/arch/fluffyscan-$VERSION.tar.gz"
chown -R nobody:nogroup "$T/arch"
# makepkg refuses root; -d: the pacman database here is empty, so no dependency can be checked.
(cd "$T/arch" && setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/env -i PATH=/usr/bin:/bin \
  HOME="$T/arch" MAKEFLAGS="-j$(nproc)" makepkg -d --noconfirm) >"$T/makepkg.log" 2>&1 || {
  tail -n 40 "$T/makepkg.log"
  fail "makepkg"
}
PKG=$(ls "$T"/arch/fluffyscan-"$VERSION"-*-x86_64.pkg.tar.*)
echo "package: $(basename "$PKG")"
mkdir -p "$T/archroot/var/lib/pacman"
# pacman's free-space check looks for the root's mount point, which a plain chroot's mount table lacks ("not
# enough free disk space"): the throwaway root gets a configuration without it.
sed '/^[[:space:]]*CheckSpace/d' /etc/pacman.conf >"$T/pacman.conf"
pacman -U --config "$T/pacman.conf" --root "$T/archroot" --dbpath "$T/archroot/var/lib/pacman" --noconfirm -dd "$PKG" \
  >"$T/pacman.log" 2>&1 || {
  cat "$T/pacman.log"
  fail "pacman -U"
}
pacman --root "$T/archroot" --dbpath "$T/archroot/var/lib/pacman" -Qkk fluffyscan >/dev/null ||
  fail "pacman -Qkk: the installed files differ from the package"
check_installed "$T/archroot" zsh/site-functions Arch
echo "ok: rpm-arch"
