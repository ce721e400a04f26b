#!/bin/bash
# Cost of the packages keyword: a dpkg status file of N packages and an rpm database of N rows (made by Python's
# sqlite3), at N = 10,000 and 100,000, each timed against an empty layout in one interleaved run inside a private
# mount namespace whose /var/lib holds only those two. Also: system calls that start processes, and peak memory.
#
#   bench/packages.sh [--quick] [--rounds N] [--bin PATH]      (needs root or user namespaces, and python3)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${FLUFFYSCAN_BIN:-$root/build/src/fluffyscan}
rounds=200 warmup=20
while [ $# -gt 0 ]; do
  case $1 in
    --quick) rounds=10 warmup=2 ;;
    --rounds) rounds=$2; shift ;;
    --bin) bin=$2; shift ;;
    --inside) shift; break ;;
    *) echo "usage: bench/packages.sh [--quick] [--rounds N] [--bin PATH]" >&2; exit 2 ;;
  esac
  shift
done

# Inside the namespace: put one scale's fixtures in place and time the two layouts.
if [ "${1:-}" = run ]; then
  work=$2 n=$3
  mount -t tmpfs fluffyscan-bench /var/lib
  mkdir -p /var/lib/dpkg /var/lib/rpm
  cp "$work/status.$n" /var/lib/dpkg/status
  cp "$work/rpmdb.$n" /var/lib/rpm/rpmdb.sqlite
  HOME=$work/empty "$work/runner" -t "$work/times.$n" -n "$rounds" -w "$warmup" \
    "empty layout" "$work/fluffyscan" --noascii :: \
    "packages" HOME="$work/packages" "$work/fluffyscan" --noascii
  HOME=$work/packages strace -f -qq -e trace=clone,clone3,fork,vfork,execve -o "$work/strace.$n" \
    "$work/fluffyscan" --noascii --nouwu >"$work/value.$n"
  HOME=$work/packages /usr/bin/time -v -o "$work/time.$n" "$work/fluffyscan" --noascii >/dev/null
  exit 0
fi

[ -x "$bin" ] || { echo "bench: no program at $bin (build first)" >&2; exit 2; }
if /usr/bin/unshare -m --propagation private /bin/true 2>/dev/null; then
  unshare=(/usr/bin/unshare -m --propagation private)
elif /usr/bin/unshare -rm --propagation private /bin/true 2>/dev/null; then
  unshare=(/usr/bin/unshare -rm --propagation private)
else
  echo "bench: no private mount namespace here (need root or user namespaces)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-bench-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
"${CC:-cc}" -O2 -static -o "$work/runner" "$root/bench/runner.c"
cp "$bin" "$work/fluffyscan"

# A status stanza the size of a typical one (about 700 bytes), one in ten not installed.
gen_status() {
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) {
    printf "Package: package-%d\nStatus: %s\nPriority: optional\nSection: libs\nInstalled-Size: %d\n", i,
      (i % 10 == 9 ? "deinstall ok config-files" : "install ok installed"), 100 + i % 5000
    printf "Maintainer: Example Maintainers <maintainers@example.org>\nArchitecture: amd64\nMulti-Arch: same\n"
    printf "Source: package-src-%d\nVersion: 1.%d.%d-1\n", i / 3, i % 17, i % 101
    printf "Depends: libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12), zlib1g (>= 1:1.2.0)\n"
    printf "Description: example library number %d for the benchmark\n", i
    printf " This package holds an example library. It exists so that the status file has\n"
    printf " the shape and size of a real one: several fields, a long description, and\n .\n"
    printf " a paragraph separator line like the ones real descriptions carry.\n"
    printf "Homepage: https://example.org/package-%d\n\n", i } }'
}
make_rpmdb() {
  /usr/bin/python3 - "$root/tests/tools" "$1" "$2" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import make_sqlite_fixtures as f
f.rpmdb(sys.argv[2], int(sys.argv[3])).close()
PY
}

for dir in empty packages; do mkdir -p "$work/$dir/.config/fluffyscan"; : >"$work/$dir/.config/fluffyscan/colors"; done
: >"$work/empty/.config/fluffyscan/conf"
printf 'infoln * packages\n' >"$work/packages/.config/fluffyscan/conf"

echo "packages keyword benchmark: $rounds rounds after $warmup warm-up rounds; $(nproc) CPUs; $(uname -sr)"
field() { awk -F'\t' -v r="$2" -v c="$3" 'NR == r { print $c }' "$1"; }
added=()
for n in 10000 100000; do
  gen_status "$n" >"$work/status.$n"
  make_rpmdb "$work/rpmdb.$n" "$n"
  echo
  echo "== $n packages: dpkg status $(($(stat -c %s "$work/status.$n") / 1024)) KiB," \
    "rpm database $(($(stat -c %s "$work/rpmdb.$n") / 1024)) KiB"
  "${unshare[@]}" /bin/bash "$0" --rounds "$rounds" --inside run "$work" "$n"
  empty_ms=$(field "$work/times.$n" 1 2) packages_ms=$(field "$work/times.$n" 2 2)
  added+=("$(awk -v a="$packages_ms" -v b="$empty_ms" 'BEGIN { printf "%.3f", a - b }')")
  echo "  value: $(sed 's/\x1b\[[0-9;]*m//g' "$work/value.$n" | tr -d '\n')"
  echo "  added by the keyword: ${added[-1]} ms (median of packages minus median of the empty layout)"
  echo "  process calls under strace -f: $(grep -cE '(clone|clone3|fork|vfork)\(' "$work/strace.$n" || true) clone/fork," \
    "$(grep -c 'execve(' "$work/strace.$n" || true) execve (the program's own start)"
  echo "  peak RSS (/usr/bin/time -v): $(awk -F': ' '/Maximum resident/ { print $2 }' "$work/time.$n") KiB"
done
echo
echo "== Budget"
awk -v a="${added[0]}" 'BEGIN { printf "  added time, 10000 packages: %.3f ms %s (limit 2 ms)\n", a, (a <= 2 ? "ok" : "OVER") }'
awk -v a="${added[0]}" -v b="${added[1]}" 'BEGIN { r = b / a
  printf "  added time, 100000 / 10000 packages: %.2f %s (limit 12)\n", r, (r <= 12 ? "ok" : "OVER") }'
for n in 10000 100000; do
  rss=$(awk -F': ' '/Maximum resident/ { print $2 }' "$work/time.$n")
  echo "  peak RSS, $n packages: $rss KiB $([ "$rss" -lt 2048 ] && echo ok || echo OVER) (limit 2048 KiB)"
done
