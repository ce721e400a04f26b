#!/bin/bash
# The README's set-up on a fresh machine: a minimal root of the running Debian release, a clone of this
# commit in it, and the README's two commands run there as root, as a newcomer types them. Then the package
# as a user installs it: make install and make uninstall, and the .deb with dpkg -i, whose bash completion
# must work in a new login shell once bash-completion is installed.
# The root comes from debootstrap --variant=minbase and the configured apt mirror the first time, and is kept
# as a tar file in FLUFFYSCAN_CHROOT_CACHE (default /var/cache/fluffyscan) with the downloaded packages, so
# later runs unpack it in seconds. The root's "/" is not a mount point, as in any plain chroot.
set -eu
cd "$(dirname "$0")/../.."
SRC=$PWD
CACHE=${FLUFFYSCAN_CHROOT_CACHE:-/var/cache/fluffyscan}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }

release=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
[ -n "$release" ] || fail "no VERSION_CODENAME in /etc/os-release"
# The first mirror apt is configured with for the release's main suite, in one-line or deb822 form.
mirror=$(cat /dev/null /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
  awk -v r="$release" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++
    if ($(i + 1) == r) { print $i; exit } }')
if [ -z "$mirror" ]; then
  mirror=$(cat /dev/null /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v r="$release" '
    /^$/ { if (deb && suite && uri) { print uri; exit } deb = suite = 0; uri = "" }
    tolower($1) == "types:" && / deb( |$)/ { deb = 1 }
    tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == r) suite = 1 }
    tolower($1) == "uris:" { uri = $2 }
    END { if (deb && suite && uri) print uri }' | head -n 1)
fi
[ -n "$mirror" ] || fail "no apt mirror for $release in /etc/apt/sources.list*"

mkdir -p "$CACHE/apt-archives"
exec 9>"$CACHE/lock"
flock 9 # one chroot check at a time on a machine: they share the cache
base=$CACHE/$release-minbase.tar
if [ ! -s "$base" ]; then
  echo "--- making the $release minbase root from $mirror (once per machine)"
  t0=$(now)
  rm -rf "$CACHE/debootstrap"
  debootstrap --variant=minbase "$release" "$CACHE/debootstrap" "$mirror" >"$CACHE/debootstrap.log" 2>&1 || {
    tail -n 20 "$CACHE/debootstrap.log"
    fail "debootstrap"
  }
  tar -C "$CACHE/debootstrap" -cf "$base.new" . && mv "$base.new" "$base" && rm -rf "$CACHE/debootstrap"
  echo "debootstrap: $(since "$t0")"
fi

W=$(mktemp -d "${TMPDIR:-/var/tmp}/fluffyscan-chroot.XXXXXX")
trap 'rm -rf "$W"' EXIT
R=$W/root
mkdir "$R"
tar -C "$R" -xf "$base"
git clone -q "$SRC" "$R/root/fluffyscan"
# No service the tests install (openssh-server) may start in the root, as in any chroot.
printf '#!/bin/sh\nexit 101\n' >"$R/usr/sbin/policy-rc.d" && chmod 755 "$R/usr/sbin/policy-rc.d"
# The machine's own certificate authorities go with it, as its resolv.conf does (a proxy between this machine
# and the npm registry may present one of them); ca-certificates takes them in when the tests install it.
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$R/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$R/usr/local/share/ca-certificates/"
fi
echo "root: $release minbase from $mirror, $(du -sm "$R" | cut -f1) MB; source: $(git -C "$SRC" log -1 --format='%h %s')"

# in_root SCRIPT: runs SCRIPT in a new login shell of the root user in the chroot (ROOT, default R), in the clone.
in_root() {
  /bin/bash "$SRC/tests/e2e/ns.sh" "$W" /bin/bash -c '
    set -e
    R=$1 cache=$2
    shift 2
    mount -t proc proc "$R/proc"
    mount --rbind /dev "$R/dev"
    mount --rbind /sys "$R/sys"
    mount --bind "$cache" "$R/var/cache/apt/archives"
    exec chroot "$R" /usr/bin/env -i HOME=/root TERM=dumb LOGNAME=root USER=root \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -lc "cd /root/fluffyscan && $1"
  ' _ "${ROOT:-$R}" "$CACHE/apt-archives" "$1"
}
# step NAME SCRIPT: in_root, timed, its output kept in $W/NAME.log and shown when it fails.
step() {
  local t0
  t0=$(now)
  echo "--- $1: $2"
  in_root "set -e; $2" >"$W/$1.log" 2>&1 || {
    # The failed checks of any test, then the end of the log.
    grep -E '^(--- FAIL|FAILED)' "$W/$1.log" | head -n 40
    tail -n 40 "$W/$1.log"
    fail "$1 in the fresh $release root"
  }
  echo "$1: $(since "$t0"), root now $(du -sm "$R" --exclude=./root/fluffyscan | cut -f1) MB"
}

# The two commands are the README's own, as a newcomer copies them.
for command in 'bash .ci/install-deps.sh build && make run' 'bash .ci/install-deps.sh test && make test'; do
  grep -qE "^$(printf '%s' "$command" | sed 's/[.&]/\\&/g') +#" README.md || fail "README.md does not give the command: $command"
done

# The README's first command builds the program only and runs it: the first run makes the colour table.
step first-command 'bash .ci/install-deps.sh build && make run'
grep -qx "color was not found. a default config file has been generated in '~/.config/fluffyscan/colors'. rerun the program" \
  "$W/first-command.log" || fail "the first run did not say that it made the colour table"
[ -f "$R/root/.config/fluffyscan/colors" ] && [ -f "$R/root/.config/fluffyscan/conf" ] ||
  fail "make run did not make both files"
grep -q 'flUwUffyscan' "$W/first-command.log" || fail "make run did not show the summary on a new HOME"
[ ! -e "$R/root/fluffyscan/build/tests/fluffyscan_unit_tests" ] || fail "make run built the unit tests too"
in_root 'dpkg-query -W libgtest-dev' >/dev/null 2>&1 && fail "install-deps.sh build installed libgtest-dev"
# The documents' blocks run later in a copy of the root as it is now, with only what the first command
# installed, as a newcomer's: a block that needs a package the test suite brings in (jq, pciutils) must say so.
cp -a "$R" "$W/docs-root"

step second-command 'bash .ci/install-deps.sh test && make test'
grep -E '^[0-9]+% tests passed' "$W/second-command.log"
grep -E '\*\*\*(Skipped|Not Run)' "$W/second-command.log" && fail "tests that did not run in the fresh root"
in_root 'dpkg-query -W clang-format' >/dev/null 2>&1 && fail "install-deps.sh test installed a CI tool (clang-format)"

# make install and make uninstall into a staging folder and into /usr/local: afterwards /usr/local holds
# exactly the files and folders it held before.
step install 'make install DESTDIR=/tmp/stage PREFIX=/usr >/dev/null && test -x /tmp/stage/usr/bin/fluffyscan &&
  find /usr/local | sort >/tmp/usr-local.before &&
  make install >/dev/null && test -x /usr/local/bin/fluffyscan && make uninstall >/dev/null &&
  find /usr/local | sort >/tmp/usr-local.after &&
  { diff /tmp/usr-local.before /tmp/usr-local.after || { echo "make uninstall left these behind"; exit 1; }; }'

# Every command block of README.md and docs/ as written (tools/doc-blocks.py; the marked ones say why not).
python3 tools/doc-blocks.py >"$W/docs-root/root/doc-blocks.sh"
ROOT=$W/docs-root step doc-blocks 'bash /root/doc-blocks.sh'
rm -rf "$W/docs-root"
grep -E '^(command blocks|left out):' "$W/doc-blocks.log"

# The CI steps that depend on the machine's mount table, run again in the plain chroot.
step ci-steps 'bash .ci/install-deps.sh rpm-arch pictures >/dev/null && bash .ci/steps/55-rpm-arch.sh &&
  bash .ci/steps/60-pictures.sh && bash .ci/steps/70-terminals.sh'

# The package: installed with dpkg -i, its completion loaded on demand in a new login shell.
step deb 'cd build && cpack -G DEB >/dev/null && apt-get install -y -qq --no-install-recommends bash-completion >/dev/null &&
  dpkg -i fluffyscan_*.deb >/dev/null && test -f /usr/share/man/man1/fluffyscan.1.gz'
reply=$(in_root 'exec bash -lic "__load_completion fluffyscan; COMP_WORDS=(fluffyscan --no) COMP_CWORD=1; _fluffyscan;
  printf \"%s\n\" \"\${COMPREPLY[@]}\"" </dev/null 2>/dev/null' | LC_ALL=C sort | tr '\n' ' ')
[ "$reply" = "--noascii --nocolor --nouwu " ] ||
  fail "a new login shell does not complete fluffyscan after dpkg -i (got: '$reply')"
echo "completion after dpkg -i, in a new login shell: $reply"
echo "ok: chroot"
