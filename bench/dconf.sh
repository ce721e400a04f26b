#!/bin/bash
# Memory of GNOME's settings under a hostile dconf profile: one database of about 16 MiB (the largest read,
# made by dconf compile) named by the profile 200 times, read for theme, icons, font and cursor on the display
# and in --json. Prints each run's peak resident memory and median time.
#
#   bench/dconf.sh [--rounds N] [--bin PATH]      (needs dconf-cli)
set -euo pipefail

source "$(dirname "$0")/common.sh"
rounds=5
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift ;;
    --bin) bin=$2; shift ;;
    *) usage "[--rounds N] [--bin PATH]" ;;
  esac
  shift
done
need_program "$bin"
command -v dconf >/dev/null || { echo "bench: dconf (dconf-cli) is needed" >&2; exit 2; }
make_work fluffyscan-bench-dconf
cp "$bin" "$work/fluffyscan"

# One key whose string fills the database to just under the 16 MiB a database may have.
mkdir -p "$work/keys" "$work/home/.config/fluffyscan"
{ printf "[org/gnome/desktop/interface]\ngtk-theme='Big'\nicon-theme='"
  head -c 16700000 /dev/zero | tr '\0' 'a'
  printf "'\n"; } >"$work/keys/00"
dconf compile "$work/big.db" "$work/keys"
for _ in $(seq 200); do echo "file-db:$work/big.db"; done >"$work/profile"
printf 'infoln * theme\ninfoln * icons\ninfoln * font\ninfoln * cursor\n' >"$work/home/.config/fluffyscan/conf"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config DCONF_PROFILE=$work/profile XDG_CURRENT_DESKTOP=GNOME
"$work/fluffyscan" --noascii >/dev/null  # writes the default colour table
echo "database: $(stat -c %s "$work/big.db") bytes, named $(wc -l <"$work/profile") times; program: $bin"
for mode in display --json; do
  args=(--noascii)
  [ "$mode" = --json ] && args=(--json)
  rss=() ms=()
  for _ in $(seq "$rounds"); do
    /usr/bin/time -f '%M %e' -o "$work/time" "$work/fluffyscan" "${args[@]}" >"$work/out"
    read -r kib secs <"$work/time"
    rss+=("$kib") ms+=("$(awk -v s="$secs" 'BEGIN { printf "%d", s * 1000 }')")
  done
  median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  printf '  %-8s peak RSS %8s KiB   median %6s ms   theme shown: %s\n' "$mode" "$(median "${rss[@]}")" \
    "$(median "${ms[@]}")" "$(grep -o 'Big[^,"]*' "$work/out" | head -1)"
done
