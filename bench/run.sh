#!/bin/bash
# Speed and memory benchmark: fluffyscan against its cost floor,
# peak memory, and scaling runs at 1x and 10x input size. Prints the tables and the budget.
#
#   bench/run.sh [--quick] [--strict] [--levers] [--rounds N] [--bin PATH]
#
# --quick   few rounds, for CI: checks that everything runs, the figures mean little
# --strict  exit 1 when a budget is missed (by default the figures gate nothing)
# --levers  also build and time variants of the program (dynamic, LTO, -O2, iostream, ...) and of the floor
set -euo pipefail

source "$(dirname "$0")/common.sh"
rounds=100 warmup=10 scale_rounds=15 strict=0 levers=0
while [ $# -gt 0 ]; do
  case $1 in
    --quick) rounds=10 warmup=2 scale_rounds=3 ;;
    --strict) strict=1 ;;
    --levers) levers=1 ;;
    --rounds) rounds=$2; shift ;;
    --bin) bin=$2; shift ;;
    *) usage "[--quick] [--strict] [--levers] [--rounds N] [--bin PATH]" ;;
  esac
  shift
done
need_program "$bin"
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
program=$bin

make_work fluffyscan-bench
picture=$root/src/images/arch.png
if [ "$picture" -nt "$bin" ]; then
  echo "bench: warning: $picture is newer than $bin; the floor embeds the newer picture (rebuild first)" >&2
fi
"$cc" -O2 -static -o "$work/floor" -DFLOOR_PICTURE="\"$picture\"" "$root/bench/floor.c"
"$cc" -O2 -static -pthread -o "$work/runner" "$root/bench/runner.c"
cp "$bin" "$work/fluffyscan"
bin=$work/fluffyscan
cp "$work/floor" "$work/floor.copy"
floor=$work/floor.copy
runner=$work/runner

# home DIR [LAYOUT] [COLOURS]: a home with the default files, which the program writes on its first two runs;
# a given layout or colour table then replaces the default.
home() {
  mkdir -p "$1"
  HOME=$1 "$bin" >/dev/null 2>&1
  HOME=$1 "$bin" >/dev/null 2>&1
  [ -f "$1/.config/fluffyscan/conf" ] || { echo "bench: $bin did not create its default files" >&2; exit 2; }
  if [ -n "${2:-}" ]; then cp "$2" "$1/.config/fluffyscan/conf"; fi
  if [ -n "${3:-}" ]; then cp "$3" "$1/.config/fluffyscan/colors"; fi
}

# time TSV [RUNNER OPTIONS] NAME CMD... [:: NAME CMD...]: one runner table, also kept in TSV.
time_runs() {
  local tsv=$1
  shift
  : >"$tsv"
  "$runner" -t "$tsv" "$@"
}

# field TSV ROW COLUMN: a figure from a runner table (row and column count from 1).
field() { awk -F'\t' -v r="$2" -v c="$3" 'NR == r { print $c }' "$1"; }

home "$work/default"
# The ratios against the floor are within a few per cent of 1, where 100 rounds of a noisy machine move the
# median by as much: those tables take three times the rounds (a few seconds each).
floor_rounds=$((rounds * 3))
echo "fluffyscan benchmark: $rounds rounds after $warmup warm-up rounds ($floor_rounds for the ratios to the floor);" \
  "$(nproc) CPUs; $(uname -sr)"
echo "program: $program (run from a copy)"
echo

echo "== Default display (default colour table and layout file), against the floor"
HOME=$work/default time_runs "$work/default.tsv" -n "$floor_rounds" -w "$warmup" \
  floor "$floor" :: fluffyscan "$bin"
if command -v strace >/dev/null; then
  # The floor is only a floor while it makes the same system calls; count the writes of both.
  writes() {
    HOME=$work/default strace -qq -e trace=write -o "$work/strace.txt" "$@" >/dev/null 2>&1
    grep -c "^write(" "$work/strace.txt"
  }
  echo "  write(2) calls: floor $(writes "$floor"), fluffyscan $(writes "$bin");" \
    "picture mode: floor $(writes "$floor" --png), fluffyscan $(writes "$bin" --usepng --distro=arch)"
fi
echo

# where TSV [RUNNER OPTIONS] NAME CMD... [:: NAME CMD...]: the same runner table with standard output on a pipe,
# on a pty, and in a 100 x 40 tmux pane (which draws every byte), one line each: the second command's paired
# ratio to the first. TSV gets one runner table per place (pipe, pty, tmux).
where() {
  local tsv=$1 place
  shift
  : >"$tsv"
  for place in pipe pty tmux; do
    if [ "$place" = tmux ]; then
      if ! command -v tmux >/dev/null; then
        echo "  in tmux: not measured (no tmux)"
        continue
      fi
      local sock=$work/tmux.sock
      tmux -S "$sock" -f /dev/null new-session -d -x 100 -y 40 \
        bash -c '"$@"; tmux -S "'"$sock"'" wait-for -S bench-done' - "$runner" -o tty -t "$tsv.$place" "$@"
      tmux -S "$sock" wait-for bench-done
      tmux -S "$sock" kill-server 2>/dev/null || true
    else
      "$runner" -o "$place" -t "$tsv.$place" "$@" >/dev/null
    fi
    local at="on a $place:"
    [ "$place" = tmux ] && at="in tmux:"
    printf '  %-10s %-32s %8.3f ms %8.3f ms   x %.4f\n' "$at" "$(field "$tsv.$place" 2 1) / $(field "$tsv.$place" 1 1)" \
      "$(field "$tsv.$place" 2 2)" "$(field "$tsv.$place" 1 2)" "$(field "$tsv.$place" 2 3)"
    printf '%s\t%s\n' "$place" "$(field "$tsv.$place" 2 3)" >>"$tsv"
  done
}
echo "  the same, where a terminal or a reader takes the output (second / first: medians, then the paired ratio):"
HOME=$work/default where "$work/default-where.tsv" -n "$floor_rounds" -w "$warmup" floor "$floor" :: fluffyscan "$bin"
echo

echo "== Child-free layout (the default without the user and host row), against the floor doing the same"
grep -v -e ' username$' -e ' hostname$' -e '^print blue @$' "$work/default/.config/fluffyscan/conf" >"$work/nokeywords.conf"
home "$work/nokeywords" "$work/nokeywords.conf"
HOME=$work/nokeywords time_runs "$work/childfree.tsv" -n "$floor_rounds" -w "$warmup" \
  "floor --no-children" "$floor" --no-children :: fluffyscan "$bin"
HOME=$work/nokeywords where "$work/childfree-where.tsv" -n "$floor_rounds" -w "$warmup" \
  "floor --no-children" "$floor" --no-children :: fluffyscan "$bin"
echo

echo "== A row of one's own: the child-free layout and one runln statement, against the same without it"
# runln * true: one start of /bin/sh, whose built-in true prints nothing; the difference is what such a row costs.
{ cat "$work/nokeywords.conf"; echo 'runln * true'; } >"$work/command.conf"
home "$work/command" "$work/command.conf"
time_runs "$work/command.tsv" -n "$floor_rounds" -w "$warmup" "child-free layout" "HOME=$work/nokeywords" "$bin" \
  :: "and runln * true" "HOME=$work/command" "$bin"
printf '  one such row costs %.3f ms (one /bin/sh -> %s)\n' \
  "$(awk -F'\t' 'NR == 1 { e = $2 } NR == 2 { print ($2 - e) }' "$work/command.tsv")" "$(readlink -f /bin/sh)"
echo

echo "== Picture mode (--usepng --distro=arch), against the floor writing the same Base64 text"
HOME=$work/default time_runs "$work/picture.tsv" -n "$floor_rounds" -w "$warmup" \
  "floor --png" "$floor" --png :: "fluffyscan --usepng --distro=arch" "$bin" --usepng --distro=arch
echo

echo "== Peak memory, a layout without user or host keywords (no child processes)"
HOME=$work/nokeywords time_runs "$work/memory.tsv" -n "$((rounds / 10 + 1))" -w 1 fluffyscan "$bin"
echo

echo "== Facts outside the default layout: every one once, against an empty layout (no child processes)"
facts=(kernel arch hostModel cpu memoryUsage swapUsage diskUsage localIp battery locale desktop resolution
  processes loadavg init uptimePretty palette paletteBright packages)
printf 'info * %s\n' "${facts[@]}" >"$work/facts.conf"
: >"$work/empty.conf"
home "$work/facts" "$work/facts.conf"
home "$work/empty" "$work/empty.conf"
time_runs "$work/facts.tsv" -n "$rounds" -w "$warmup" "empty layout" "HOME=$work/empty" "$bin" \
  :: "every new fact" "HOME=$work/facts" "$bin"
if command -v strace >/dev/null; then
  HOME=$work/facts strace -f -qq -e trace=clone,clone3,fork,vfork,execve -o "$work/facts.strace" "$bin" >/dev/null 2>&1
  echo "  processes started by the facts run (execve of the program itself aside): $(grep -cv execve "$work/facts.strace")"
fi
# costs KEYWORD...: one keyword 1,000 times; (its run - the empty run) / 1000 is the cost of one evaluation.
costs() {
  echo "  microseconds per evaluation (a layout of 1,000 of the keyword, less the empty layout):"
  local k
  for k in "$@"; do
    awk -v k="$k" 'BEGIN { for (i = 0; i < 1000; i++) print "info * " k }' >"$work/one.conf"
    home "$work/one-$k" "$work/one.conf"
    : >"$work/one.tsv"
    "$runner" -t "$work/one.tsv" -n "$((rounds / 5 + 1))" -w 1 empty "HOME=$work/empty" "$bin" \
      :: "$k" "HOME=$work/one-$k" "$bin" >/dev/null
    printf '    %-14s %8.2f\n' "$k" "$(awk -F'\t' 'NR == 1 { e = $2 } NR == 2 { print ($2 - e) }' "$work/one.tsv")"
  done
}
costs "${facts[@]}"
echo

echo "== localIp against the number of network adapters, in a network namespace of its own"
# Every adapter (an ifb link, which reaches nothing) is up with an IPv4 address, and the default route leaves by
# the first: what the lookup costs beyond the route's own interface. (run - empty run) / evaluations / adapters
# is the cost an adapter adds to one evaluation.
if unshare -n true 2>/dev/null; then
  netns=(unshare -n)
elif unshare -rn true 2>/dev/null; then
  netns=(unshare -rn)
else
  netns=()
  echo "  not measured: no network namespace can be made here"
fi
if [ ${#netns[@]} -gt 0 ]; then
  echo "  adapters  evaluations  ms a run (empty / localIp)  us an evaluation  us an adapter"
  for adapters in 100 4000; do
    evaluations=$((adapters == 100 ? 100 : 5))
    awk -v n="$evaluations" 'BEGIN { for (i = 0; i < n; i++) print "info * localIp" }' >"$work/adapters.conf"
    home "$work/adapters-$adapters" "$work/adapters.conf"
    awk -v n="$adapters" 'BEGIN { for (i = 0; i < n; i++) {
      printf "link add d%d type ifb\naddr add 10.%d.%d.2/24 dev d%d\nlink set d%d up\n", i, int(i / 250), i % 250, i, i } }' \
      >"$work/adapters-$adapters.ip"
    : >"$work/adapters.tsv"
    if ! "${netns[@]}" /bin/bash -c 'ip link set lo up && ip -batch "$1" && ip route add default via 10.0.0.1 dev d0 &&
      shift && exec "$@"' _ "$work/adapters-$adapters.ip" "$runner" -t "$work/adapters.tsv" -n "$((rounds / 5 + 1))" \
      -w 1 empty "HOME=$work/empty" "$bin" :: localIp "HOME=$work/adapters-$adapters" "$bin" >/dev/null 2>"$work/adapters.err"; then
      echo "  $adapters adapters not measured: $(head -n 1 "$work/adapters.err")"
      continue
    fi
    awk -F'\t' -v a="$adapters" -v e="$evaluations" 'NR == 1 { t = $2 } NR == 2 {
      printf "  %8d  %11d  %12.3f / %9.3f  %16.1f  %13.3f\n", a, e, t, $2, ($2 - t) * 1000 / e,
        ($2 - t) * 1000 / e / a }' "$work/adapters.tsv"
  done
fi
echo

echo "== Desktop, hardware and container facts: all at once, against the empty layout (no child processes)"
more_facts=(container vm gpus cpuTemp theme icons font cursor wm bios board chassis brightness datetime terminalSize users packagesNix packagesPortage
  packagesXbps packagesGuix packagesBrew packagesOpkg packagesPkgtool packagesEopkg)
printf 'info * %s\n' "${more_facts[@]}" >"$work/more.conf"
home "$work/more" "$work/more.conf"
time_runs "$work/more.tsv" -n "$rounds" -w "$warmup" "empty layout" "HOME=$work/empty" "$bin" \
  :: "all of them" "HOME=$work/more" "$bin"
costs "${more_facts[@]}"
echo

echo "== The JSON report against a layout that shows every keyword once (the same facts, the same programs)"
# The report's members are the keywords, in the table's order; the layout prints each of them.
"$bin" --json | python3 -c 'import json, sys; [print("infoln * " + k) for k in json.load(sys.stdin)]' >"$work/every.conf"
home "$work/every" "$work/every.conf"
HOME=$work/every time_runs "$work/json.tsv" -n "$rounds" -w "$warmup" "every keyword" "$bin" :: "--json" "$bin" --json
echo "  keywords: $(wc -l <"$work/every.conf"); the report: $(HOME=$work/every "$bin" --json | wc -c) bytes," \
  "the display: $(HOME=$work/every "$bin" 2>/dev/null | wc -c) bytes"
echo

# Scaling inputs. Every case but the lspci one uses a layout without child processes, so the fixed cost of a run
# hides as little of the scaled work as possible.
printf 'println green scaling\ninfoln blue distro\n' >"$work/small.conf"
gen_layout() {
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++)
    if (i % 4 == 3) print "println white a row of four pieces"; else print "print blue hello our world " }'
}
gen_logo() { awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "  /\\_%06d_/\\  \n", i }'; }
gen_lspci() {
  awk -v bytes="$1" 'BEGIN {
    block = "00:02.0 VGA compatible controller: Example Graphics Adapter 7 (rev 0c) (prog-if 00 [VGA controller])\n" \
      "\tSubsystem: Example Corporation Device 3c1f\n\tFlags: bus master, fast devsel, latency 0, IRQ 16\n" \
      "\tMemory at 6000000000 (64-bit, non-prefetchable) [size=16M]\n\tKernel driver in use: example\n\n" \
      "00:14.0 USB controller: Example USB 3.2 xHCI Host Controller (rev 20) (prog-if 30 [XHCI])\n" \
      "\tFlags: bus master, medium devsel, latency 0, IRQ 145\n\tKernel driver in use: xhci_hcd\n\n"
    for (n = 0; n < bytes; n += length(block)) printf "%s", block }'
}
gen_colors() {
  awk -v n="$1" 'BEGIN { print "green 0 255 0"; print "blue 0 0 255"
    for (i = 0; i < n - 2; i++) printf "colour%d %d %d %d\n", i, i % 256, (i * 7) % 256, (i * 13) % 256 }'
}
gen_piece() {
  awk -v bytes="$1" 'BEGIN { printf "println white "
    w = "hello our world uwu owo router furry turtle "
    for (n = 0; n < bytes; n += length(w)) printf "%s", w; printf "\n" }'
}

echo "== Scaling, 1x and 10x input; the ratio is the 10x run time over the 1x run time"
: >"$work/scaling.tsv"
# scale ID LABEL SIZE1 SIZE10 SETUP: SETUP SIZE DIR writes one size's inputs under DIR and sets run, the
# environment assignments and command line that show them.
scale() {
  local id=$1 label=$2 one ten
  "$5" "$3" "$work/$id-1"
  one=("${run[@]}")
  "$5" "$4" "$work/$id-10"
  ten=("${run[@]}")
  echo "-- $label"
  "$runner" -t "$work/$id.tsv" -n "$scale_rounds" -w 1 1x "${one[@]}" :: 10x "${ten[@]}"
  printf '%s\t%s\n' "$label" "$(field "$work/$id.tsv" 2 3)" >>"$work/scaling.tsv"
}
setup_layout() {
  gen_layout "$1" >"$2.conf"
  home "$2" "$2.conf"
  run=("HOME=$2" "$bin")
}
setup_logo() {
  gen_logo "$1" >"$2.txt"
  home "$2" "$work/small.conf"
  run=("HOME=$2" "$bin" "--ascii=$2.txt")
}
setup_lspci() {
  mkdir -p "$2.path"
  gen_lspci "$1" >"$2.txt"
  printf '#!/bin/sh\nexec cat %s\n' "$2.txt" >"$2.path/lspci"
  chmod +x "$2.path/lspci"
  printf 'println green scaling\ninfo blue GPU\n' >"$2.conf"
  home "$2" "$2.conf"
  run=("HOME=$2" "PATH=$2.path:$PATH" "$bin")
}
setup_colors() {
  gen_colors "$1" >"$2.colors"
  home "$2" "$work/small.conf" "$2.colors"
  run=("HOME=$2" "$bin")
}
setup_piece() {
  gen_piece "$1" >"$2.conf"
  home "$2" "$2.conf"
  run=("HOME=$2" "$bin")
}
scale layout "layout, 10000 / 100000 print statements" 10000 100000 setup_layout
scale logo "custom logo, 10000 / 100000 rows" 10000 100000 setup_logo
scale lspci "lspci output, 1 MB / 10 MB" 1000000 10000000 setup_lspci
scale colors "colour table, 10000 / 100000 entries" 10000 100000 setup_colors
scale piece "uwu transform, one piece of 100 kB / 1 MB" 100000 1000000 setup_piece
echo
if [ "$levers" = 1 ]; then
  echo "== Levers: variants of the build, each against the shipped settings (all built here, the same way)"
  mkdir -p "$work/levers"
  # variant NAME CMAKE-ARGS...: builds the program with those cache settings on top of the shipped ones. Every
  # binary is copied, so that all are laid out alike in the page cache (a linker's output and a copy of it
  # can differ by some per cent in start-up time).
  variant() {
    local name=$1 dir=$work/lever-${#lever_runs[@]}
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DFLUFFYSCAN_TESTS=OFF "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)" >/dev/null
    cp "$dir/src/fluffyscan" "$work/levers/${#lever_runs[@]}"
    lever_runs+=(:: "$name" "$work/levers/${#lever_runs[@]}")
  }
  lever_runs=()
  variant "shipped"
  variant "dynamic" -DFLUFFYSCAN_STATIC=OFF
  variant "dynamic, -fno-plt" -DFLUFFYSCAN_STATIC=OFF -DCMAKE_CXX_FLAGS=-fno-plt
  variant "no --gc-sections" -DFLUFFYSCAN_GC_SECTIONS=OFF
  variant "start-up path not laid out first" -DFLUFFYSCAN_STARTUP_PATH=OFF
  variant "LTO" -DFLUFFYSCAN_LTO=ON
  variant "-O2 and LTO" -DFLUFFYSCAN_LTO=ON "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
  variant "-O2" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
  variant "iostream in every file" "-DCMAKE_CXX_FLAGS=-include iostream"
  "$cc" -O2 -static -o "$work/floor-fork" -DFLOOR_FORK -DFLOOR_PICTURE="\"$picture\"" "$root/bench/floor.c"
  cp "$work/floor-fork" "$work/levers/floor-fork"
  "$cc" -O2 -static -o "$work/floor-spawn" -DFLOOR_POSIX_SPAWN -DFLOOR_PICTURE="\"$picture\"" "$root/bench/floor.c"
  cp "$work/floor-spawn" "$work/levers/floor-spawn"
  echo "-- default display"
  HOME=$work/default time_runs "$work/levers.tsv" -n "$rounds" -w "$warmup" "${lever_runs[@]:1}" \
    :: "floor" "$floor" :: "floor, bare posix_spawnp" "$work/levers/floor-spawn" \
    :: "floor, fork and exec" "$work/levers/floor-fork"
  echo "-- layout without user or host keywords"
  HOME=$work/nokeywords time_runs "$work/levers-memory.tsv" -n "$rounds" -w "$warmup" "${lever_runs[@]:1}"
  echo
fi

echo "== Budget"
misses=0
# check LABEL VALUE LIMIT UNIT: one budget line; a value above its limit is a miss.
check() {
  local verdict=ok
  if ! awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then verdict=OVER misses=$((misses + 1)); fi
  printf '  %-58s %10s %s (limit %s)\n' "$1" "$2$4" "$verdict" "$3$4"
}
check "default display, fluffyscan / floor (median paired ratio)" "$(field "$work/default.tsv" 2 3)" 1.02 ""
while IFS=$'\t' read -r place ratio; do
  check "default display / floor, $([ "$place" = tmux ] && echo in || echo on a) $place" "$ratio" 1.02 ""
done <"$work/default-where.tsv"
check "child-free layout, fluffyscan / floor --no-children" "$(field "$work/childfree.tsv" 2 3)" 1.05 ""
while IFS=$'\t' read -r place ratio; do
  check "child-free layout / floor, $([ "$place" = tmux ] && echo in || echo on a) $place" "$ratio" 1.05 ""
done <"$work/childfree-where.tsv"
check "picture mode, fluffyscan / floor (median paired ratio)" "$(field "$work/picture.tsv" 2 3)" 1.10 ""
check "no user or host keywords, fluffyscan peak RSS" "$(field "$work/memory.tsv" 1 4)" 1024 " KiB"
check "every new fact / empty layout (median paired ratio)" "$(field "$work/facts.tsv" 2 3)" 1.5 ""
check "desktop, hardware, container facts / empty layout" "$(field "$work/more.tsv" 2 3)" 2.0 ""
check "--json / a layout of every keyword (median paired ratio)" "$(field "$work/json.tsv" 2 3)" 1.00 ""
while IFS=$'\t' read -r label ratio; do
  check "scaling 10x / 1x: $label" "$ratio" 12 ""
done <"$work/scaling.tsv"
if [ "$misses" -gt 0 ]; then
  echo "  $misses budget line(s) over the limit"
  [ "$strict" = 1 ] && exit 1
fi
exit 0
