#!/bin/bash
# Cost of the colour table: microseconds an entry for tables of 1,000, 10,000 and 100,000 names, each timed
# against the default table of five in one interleaved run; then the time and peak memory of a table of 3.3
# million names (about 66 MB, just under the 64 MiB a file may hold), against the file's size.
#
#   bench/colors.sh [--quick] [--rounds N] [--bin PATH]
set -euo pipefail

source "$(dirname "$0")/common.sh"
rounds=30 warmup=3 big_rounds=5
while [ $# -gt 0 ]; do
  case $1 in
    --quick) rounds=3 warmup=1 big_rounds=1 ;;
    --rounds) rounds=$2; shift ;;
    --bin) bin=$2; shift ;;
    *) usage "[--quick] [--rounds N] [--bin PATH]" ;;
  esac
  shift
done
need_program "$bin"

make_work fluffyscan-bench-colors
"$cc" -O2 -static -pthread -o "$work/runner" "$root/bench/runner.c"
cp "$bin" "$work/fluffyscan"

# A table of N names, the layout's two among them; every line about 20 bytes.
gen_colors() {
  awk -v n="$1" 'BEGIN { print "green 0 255 0"; print "blue 0 0 255"
    for (i = 0; i < n - 2; i++) printf "c%07d %d %d %d\n", i, i % 256, (i * 7) % 256, (i * 13) % 256 }'
}
# home DIR [COLOURS]: the default files, written by the program's first two runs, with a child-free layout.
home() {
  mkdir -p "$1"
  HOME=$1 "$work/fluffyscan" >/dev/null 2>&1 || true
  HOME=$1 "$work/fluffyscan" >/dev/null 2>&1 || true
  printf 'println green scaling\ninfoln blue distro\n' >"$1/.config/fluffyscan/conf"
  if [ -n "${2:-}" ]; then gen_colors "$2" >"$1/.config/fluffyscan/colors"; fi
}

echo "colour table benchmark: $rounds rounds after $warmup warm-up rounds; $(nproc) CPUs; $(uname -sr)"
echo "program: $bin (run from a copy)"
home "$work/base"
args=("five names" "HOME=$work/base" "$work/fluffyscan")
for n in 1000 10000 100000; do
  home "$work/t$n" "$n"
  args+=(:: "$n names" "HOME=$work/t$n" "$work/fluffyscan")
done
"$work/runner" -t "$work/small.tsv" -n "$rounds" -w "$warmup" "${args[@]}"
awk -F'\t' 'NR == 1 { base = $2 } NR > 1 { n = $1 + 0; printf "  %7d names: %.3f us an entry\n", n, ($2 - base) * 1000 / n }' \
  "$work/small.tsv"

home "$work/big" 3300000
size=$(stat -c %s "$work/big/.config/fluffyscan/colors")
echo "-- 3.3 million names, $size bytes"
"$work/runner" -t "$work/big.tsv" -n "$big_rounds" -w 1 "3.3M names" "HOME=$work/big" "$work/fluffyscan"
awk -F'\t' -v size="$size" '{ printf "  peak RSS %.2f times the file\n", $4 * 1024 / size }' "$work/big.tsv"
