#!/bin/bash
# Builds the Debian package in a build directory of its own, unpacks it into a scratch root, checks that
# everything is in place, and runs the packaged program against fixtures next to the freshly built one.
set -euo pipefail
cd "$(dirname "$0")/../.."
SRC=$PWD

T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-package.XXXXXX")
trap 'rm -rf "$T"' EXIT
BUILD=$T/build

cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DFLUFFYSCAN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" >/dev/null
(cd "$BUILD" && cpack -G DEB >/dev/null)
DEB=$(ls "$BUILD"/fluffyscan_*.deb)
echo "package: $(basename "$DEB")"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = fluffyscan ] || fail "package name is '$(field Package)'"
[ "$(field Section)" = utils ] || fail "section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
[ "$(field Recommends)" = "pciutils, bash-completion" ] || fail "recommends '$(field Recommends)', not pciutils and bash-completion"

# Debian's package checker at its default level: no error, no warning (cmake/deb/lintian-overrides lists the
# tags the package carries on purpose, with the reasons).
lintian --fail-on error,warning "$DEB" >"$T/lintian.log" 2>&1 || {
  cat "$T/lintian.log"
  fail "lintian"
}
grep -E '^[EW]: ' "$T/lintian.log" && fail "lintian"
echo "lintian: clean ($(sed -n 's/^fluffyscan: //p' cmake/deb/lintian-overrides | tr '\n' ' ')overridden)"

ROOT=$T/pkgroot
dpkg-deb -x "$DEB" "$ROOT"
[ -x "$ROOT/usr/bin/fluffyscan" ] || fail "usr/bin/fluffyscan missing or not executable"
[ -f "$ROOT/usr/share/bash-completion/completions/fluffyscan" ] || fail "bash completion missing"
[ -x "$ROOT/usr/share/fluffyscan/ansible/fluffyscan.fact" ] || fail "Ansible local fact missing or not executable"
[ -f "$ROOT/usr/share/fluffyscan/ansible/fleet-report.yml" ] || fail "Ansible fleet report playbook missing"
DOC=$ROOT/usr/share/doc/fluffyscan
# The manual's example layouts, byte for byte (the blanks that end their label lines included).
for f in examples/*.conf; do cmp -s "$DOC/$f" "$f" || fail "$f not installed as it is"; done
cmp -s "$ROOT/usr/share/fluffyscan/fluffyscan.schema.json" docs/fluffyscan.schema.json || fail "JSON Schema missing"
# The installed README's links lead to documents installed with it.
bash tools/check-links.sh "$DOC" || fail "links of the installed documents that lead nowhere"
for f in usr/share/man/man1/fluffyscan.1 usr/share/doc/fluffyscan/changelog; do
  gzip -t "$ROOT/$f.gz" 2>/dev/null || fail "$f.gz missing or not gzip"
done
zcat "$ROOT/usr/share/man/man1/fluffyscan.1.gz" | cmp -s - man/fluffyscan.1 || fail "packaged manual page differs"
warnings=$(zcat "$ROOT/usr/share/man/man1/fluffyscan.1.gz" | groff -ww -z -man 2>&1)
[ -z "$warnings" ] || fail "packaged manual page: $warnings"
# The copyright file in the machine-readable format, with the licence text of LICENSE.
head -n 1 "$DOC/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -qx 'License: Expat' "$DOC/copyright" || fail "copyright names no Expat (MIT) licence"
sed -n 's/^ //p' "$DOC/copyright" | sed 's/^\.$//' | cmp -s - <(sed -n '/^Permission is hereby granted/,$p' LICENSE) ||
  fail "the licence text in copyright is not that of LICENSE"
bash -c 'source "$1" && complete -p fluffyscan' _ "$ROOT/usr/share/bash-completion/completions/fluffyscan" \
  >/dev/null || fail "packaged completion does not register for fluffyscan"
# zsh and fish: the folders Debian's shells search, and each packaged completion answering in its shell. Each
# list is read whole before grep looks: grep -q leaving at the first match would make a shell still writing
# fail with EPIPE, and pipefail would take that for the folder missing.
zsh_fpath=$(zsh -fc 'print -l $fpath')
fish_path=$(env -u XDG_DATA_DIRS HOME="$T" fish -c 'string join \n $fish_complete_path')
grep -qx /usr/share/zsh/vendor-completions <<<"$zsh_fpath" || fail "zsh does not search vendor-completions"
grep -qx /usr/share/fish/vendor_completions.d <<<"$fish_path" ||
  fail "fish does not search /usr/share/fish/vendor_completions.d"
(. tests/e2e/complete.sh && COMPLETE_WORK=$T && installed_completions "$ROOT/usr/share" zsh/vendor-completions) ||
  fail "packaged zsh, fish or bash completion"
# make install's layout under /usr/local: zsh's site-functions there is in Debian's fpath, and the completions
# answer from it.
grep -qx /usr/local/share/zsh/site-functions <<<"$zsh_fpath" ||
  fail "zsh does not search /usr/local/share/zsh/site-functions"
DESTDIR=$T/stage cmake --install "$BUILD" --prefix /usr/local >/dev/null
(. tests/e2e/complete.sh && COMPLETE_WORK=$T && installed_completions "$T/stage/usr/local/share" zsh/site-functions) ||
  fail "zsh, fish or bash completion as make install places them"

# The same world for both programs: default configuration, stub programs, fixture system files.
HOMEDIR=$T/home STUBS=$T/bin FIX=$T/fix/rootfs
mkdir -p "$HOMEDIR/.config/fluffyscan" "$STUBS" "$FIX/etc" "$FIX/proc"
stub() { printf '#!/bin/sh\nprintf "%s"\n' "$2" >"$STUBS/$1" && chmod +x "$STUBS/$1"; }
stub whoami 'ann\n'
stub uname 'box\n'
stub lspci ''
printf 'NAME="Test Linux"\nID=testos\nPRETTY_NAME="Test Linux 1.0"\n' >"$FIX/etc/os-release"
printf 'MemTotal:       16303488 kB\nMemFree:         8000000 kB\n' >"$FIX/proc/meminfo"
printf '12345.67 54321.00\n' >"$FIX/proc/uptime"

# First runs write the default colour table and layout file; the third shows the summary.
run() {
  local bin=$1 out=$2
  shift 2
  /bin/bash "$SRC/tests/e2e/ns.sh" "$T" /bin/bash "$SRC/tests/e2e/ns-exec.sh" "$T" "$bin" \
    /usr/bin/env -i HOME="$HOMEDIR" PATH="$STUBS" SHELL=/bin/zsh TERM=xterm-256color "$bin" "$@" \
    </dev/null >"$out.stdout" 2>"$out.stderr"
}
why=$(/bin/bash "$SRC/tests/e2e/ns.sh" --probe) || fail "cannot place the fixture system files: $why"
run "$BUILD/src/fluffyscan" "$T/first"
run "$BUILD/src/fluffyscan" "$T/second"
[ -f "$HOMEDIR/.config/fluffyscan/colors" ] && [ -f "$HOMEDIR/.config/fluffyscan/conf" ] ||
  fail "the first runs did not create the default files"

for args in "" "--nouwu --nocolor" "--distro=Alpine --usepng"; do
  # shellcheck disable=SC2086
  run "$BUILD/src/fluffyscan" "$T/built" $args
  # shellcheck disable=SC2086
  run "$ROOT/usr/bin/fluffyscan" "$T/packaged" $args
  cmp -s "$T/built.stdout" "$T/packaged.stdout" || fail "stdout of the packaged program differs (args: $args)"
  cmp -s "$T/built.stderr" "$T/packaged.stderr" || fail "stderr of the packaged program differs (args: $args)"
done
# The outputs compared above must be a real display, not two empty ones.
run "$ROOT/usr/bin/fluffyscan" "$T/packaged" --nouwu --nocolor
grep -q 'ann.*@.*box' "$T/packaged.stdout" || fail "packaged program shows no user@host row"
grep -q 'Test Linux 1.0' "$T/packaged.stdout" || fail "packaged program shows no distribution"
grep -q '3h 25m 45s' "$T/packaged.stdout" || fail "packaged program shows no uptime"

echo "package contents:"
dpkg-deb -c "$DEB" | awk '{print "  " $6}'
echo "ok: package"
