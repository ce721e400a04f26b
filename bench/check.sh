#!/bin/bash
# Cost of --check where it works hardest: the word meant for each unknown format token, looked for among the
# names of a colour table of a million, and the colour table's own check at 100,000 and 1,000,000 names. The
# median wall time of a few runs each and the peak memory; --against runs another binary on the same files
# (the one before a change), its figures beside.
#
#   bench/check.sh [--quick] [--rounds N] [--bin PATH] [--against PATH]
set -euo pipefail

source "$(dirname "$0")/common.sh"
rounds=3 against=
while [ $# -gt 0 ]; do
  case $1 in
    --quick) rounds=1 ;;
    --rounds) rounds=$2; shift ;;
    --bin) bin=$2; shift ;;
    --against) against=$2; shift ;;
    *) usage "[--quick] [--rounds N] [--bin PATH] [--against PATH]" ;;
  esac
  shift
done
need_program "$bin" ${against:+"$against"}
make_work fluffyscan-check-bench

# case ID COLOURS LAYOUT: a home whose colour table and layout file the two awk programs write.
case_home() {
  mkdir -p "$work/$1/.config/fluffyscan"
  awk "BEGIN { srand(1); $2 }" >"$work/$1/.config/fluffyscan/colors"
  awk "BEGIN { srand(2); $3 }" >"$work/$1/.config/fluffyscan/conf"
}
numbered='print "red 255 0 0"; for (i = 1; i < N; i++) printf "colour%d %d %d %d\n", i, i % 256, (i * 7) % 256, (i * 13) % 256'
word='function word(n,  w, k) { w = ""; for (k = 0; k < n; k++) w = w substr("abcdefghijklmnopqrstuvwxyz", int(rand() * 26) + 1, 1); return w }'
case_home known-100k "N = 100000; $numbered" 'print "print red x"'
case_home known-1m "N = 1000000; $numbered" 'print "print red x"'
case_home far-1m "N = 1000000; $numbered" 'for (i = 0; i < 100; i++) printf "print hue%07d x\n", i * 7919'
case_home near-1m "N = 1000000; $numbered" 'for (i = 0; i < 100; i++) printf "print colour%dx x\n", i * 7919'
# Near the 64 MiB a file may hold: 3.3 million short names.
case_home short-3m 'for (i = 0; i < 3300000; i++) printf "c%d %d 0 0\n", i, i % 256' \
  'for (i = 0; i < 100; i++) printf "print k%06d x\n", i * 31'
# Random names share beginnings least and make the most of the letters close to a token.
case_home random-1m "} $word BEGIN { srand(1); for (i = 0; i < 1000000; i++) print word(5 + int(rand() * 5)), 1, 2, 3" \
  "} $word BEGIN { srand(2); for (i = 0; i < 100; i++) print \"print\", word(7) \"q\", \"x\""

# measure BIN ID: "MEDIAN-SECONDS PEAK-KIB" of rounds runs of --check in that home.
measure() {
  local times=() start rss=- i
  for ((i = 0; i < rounds; i++)); do
    start=$EPOCHREALTIME
    HOME=$work/$2 "$1" --check >/dev/null 2>&1 || [ $? -eq 1 ] || { echo "bench: $1 --check failed" >&2; exit 2; }
    times+=("$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')")
  done
  if [ -x /usr/bin/time ]; then
    rss=$({ HOME=$work/$2 /usr/bin/time -f %M "$1" --check 2>&1 >/dev/null || true; } | tail -n 1)
  fi
  echo "$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }') $rss"
}

echo "fluffyscan --check benchmark: median of $rounds run(s); $(nproc) CPUs; $(uname -sr)"
echo "program: $bin${against:+; against: $against}"
printf '  %-66s %9s %9s' "case" "s" "peak KiB"
[ -n "$against" ] && printf ' %9s %9s' "against s" "peak KiB"
echo
for id in known-100k known-1m far-1m near-1m random-1m short-3m; do
  case $id in
    known-100k) label="100,000 colour names, a layout of one known token" ;;
    known-1m) label="1,000,000 colour names, a layout of one known token" ;;
    far-1m) label="1,000,000 colour names, 100 unknown tokens, none close" ;;
    near-1m) label="1,000,000 colour names, 100 unknown tokens an edit from one" ;;
    random-1m) label="1,000,000 random names, 100 random unknown tokens" ;;
    short-3m) label="3,300,000 colour names (53 MB), 100 unknown tokens near one" ;;
  esac
  read -r s kib < <(measure "$bin" "$id")
  printf '  %-66s %9s %9s' "$label" "$s" "$kib"
  if [ -n "$against" ]; then
    read -r s kib < <(measure "$against" "$id")
    printf ' %9s %9s' "$s" "$kib"
  fi
  echo
done
