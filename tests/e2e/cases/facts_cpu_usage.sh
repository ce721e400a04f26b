# cpuUsage: the share of CPU time in use between two readings of /proc/stat 100 ms apart, over fixture pairs
# given to the test build (its second reading is /proc/stat.later), against top's arithmetic (procps-ng: busy is
# all of user, nice, system, idle, iowait, irq, softirq and steal but idle and iowait) and against mpstat itself
# on the same pairs; and with the installed program, that it reads /proc/stat twice, 100 ms apart, only where a
# layout or the report asks for it.
. "$(dirname "$0")/../harness.sh"

INSTALLED=${FLUFFYSCAN_INSTALLED_BIN:?set FLUFFYSCAN_INSTALLED_BIN to the installed program}
rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }
# top_percent FIRST SECOND: top's %Cpu in use (100 - id - wa) between two "cpu" lines, rounded halves up.
top_percent() {
  /usr/bin/python3 -c '
import sys
a, b = ([int(x) for x in l.split()[1:9]] for l in sys.argv[1:3])
d = [y - x for x, y in zip(a, b)]
total, idle = sum(d), d[3] + d[4]
print((200 * (total - idle) + total) // (2 * total))' "$1" "$2"
}

fs_begin cpu-usage-pairs
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * cpuUsage\n'
pairs=(
  # an idle machine, a busy one, one waiting on its disks, a guest whose host steals time, a half to round
  "cpu  4705 150 1120 16250 520 0 20 0 0 0|cpu  4707 150 1121 17047 520 0 20 0 0 0"
  "cpu  4705 150 1120 16250 520 0 20 0 0 0|cpu  5405 150 1220 16290 520 0 80 0 0 0"
  "cpu  4705 150 1120 16250 520 0 20 0 0 0|cpu  4725 150 1140 16300 1270 0 20 0 0 0"
  "cpu  4705 150 1120 16250 520 0 20 900 0 0|cpu  4905 150 1170 16350 540 10 20 1170 200 0"
  "cpu  100 0 0 100 0 0 0 0 0 0|cpu  101 0 0 101 0 0 0 0 0 0"
)
for p in "${pairs[@]}"; do
  fs_rootfile /proc/stat "${p%|*}"$'\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 12345 0 0\n'
  fs_rootfile /proc/stat.later "${p#*|}"$'\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 12399 0 0\n'
  want=$(top_percent "${p%|*}" "${p#*|}")
  fs_run --noascii --nouwu
  expect_stdout "$(rows "$want%")"$'\n'
  fs_exec --json </dev/null >"$T/json"
  expect_true "--json cpuUsage $(jq -c .cpuUsage "$T/json"), top's arithmetic $want" [ "$(jq -c .cpuUsage "$T/json")" = "$want" ]
done
expect_stderr ''
# No time passed, a counter gone back, no cpu line: nothing to show.
for later in "cpu  100 0 0 100 0 0 0 0 0 0" "cpu  99 0 0 100 0 0 0 0 0 0" "intr 1 2 3"; do
  fs_rootfile /proc/stat.later "$later"$'\n'
  fs_run --noascii --nouwu
  expect_stdout "$(rows '')"$'\n'
  fs_exec --json </dev/null >"$T/json"
  expect_true "--json cpuUsage for '$later': $(jq -c .cpuUsage "$T/json")" [ "$(jq -c .cpuUsage "$T/json")" = null ]
done
fs_end

# The same pairs against mpstat itself, in the run's own root: its /proc/stat is the first reading, turned into
# the second half a second into mpstat's one-second interval; busy is 100 less %idle and %iowait, two decimals,
# so the whole percentage is within half a point of it.
fs_begin cpu-usage-against-mpstat
command -v mpstat >/dev/null || { echo "FAILED: mpstat is needed (see .ci/packages/facts.txt)" >&2; exit 1; }
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * cpuUsage\n'
for p in "${pairs[@]}"; do
  fs_rootfile /proc/stat "${p%|*}"$'\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 12345 0 0\n'
  fs_rootfile /proc/stat.later "${p#*|}"$'\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 12399 0 0\n'
  fs_run --noascii --nouwu
  got=$(sed -n "s/^  \([0-9]*\)%$ESC\\[0m\$/\1/p" "$OUT")
  fs_in_root /usr/bin/env -i LC_ALL=C /bin/sh -c \
    '(/bin/sleep 0.5; /bin/cat /proc/stat.later >/proc/stat) & /usr/bin/mpstat 1 1; wait' >"$T/mpstat" 2>&1
  ref=$(awk '$1 == "Average:" && $2 == "all" { printf "%.2f\n", 100 - $NF - $6 }' "$T/mpstat")
  expect_true "cpuUsage $got%, mpstat's busy $ref% (100 - %idle - %iowait): $(tail -n 1 "$T/mpstat")" \
    /usr/bin/python3 -c 'import sys; sys.exit(not abs(float(sys.argv[1]) - float(sys.argv[2])) <= 0.505)' "${got:-x}" "${ref:-y}"
done
expect_stderr ''
fs_end

fs_begin cpu-usage-paid-by-its-users
fs_colors "$DEFAULT_COLORS"
BIN=$INSTALLED
fs_rootfile /proc/stat $'cpu  4705 150 1120 16250 520 0 20 0 0 0\n'
# trace LAYOUT ARGS...: the run under strace with the time of each call, in $T/trace.
trace() {
  fs_conf "$1"
  shift
  fs_in_root /usr/bin/strace -qq -tt -e trace=openat,clock_nanosleep,nanosleep -o "$T/trace" \
    /usr/bin/env -i "${FS_ENV[@]}" "$BIN" "$@" </dev/null >"$T/stdout" 2>"$T/stderr"
}
stat_opens() { grep -c 'openat(.*"/proc/stat"' "$T/trace"; }
# The two opens' distance in ms.
apart() {
  grep 'openat(.*"/proc/stat"' "$T/trace" | awk '{ split($1, t, ":"); s[NR] = (t[1] * 3600 + t[2] * 60 + t[3]) * 1000 }
    END { printf "%d\n", s[2] - s[1] }'
}
trace $'infoln * cpuUsage\n' --noascii --nouwu
expect_true "a layout with cpuUsage reads /proc/stat twice ($(stat_opens))" [ "$(stat_opens)" = 2 ]
expect_true "100 ms apart ($(apart) ms)" [ "$(apart)" -ge 100 ]
# The same file twice: no time passed between its two readings, so nothing is shown.
expect_file stdout "$T/stdout" "$(rows '')"$'\n'
trace $'infoln * cpu\ninfoln * cpuFrequency\ninfoln * kernel\n' --noascii --nouwu
expect_true "a layout without cpuUsage reads no /proc/stat ($(stat_opens)), sleeps not" \
  [ "$(stat_opens)" = 0 -a "$(grep -c sleep "$T/trace")" = 0 ]
trace '' --json
expect_true "the report reads /proc/stat twice ($(stat_opens))" [ "$(stat_opens)" = 2 ]
expect_true "100 ms apart ($(apart) ms)" [ "$(apart)" -ge 100 ]
expect_file stderr "$T/stderr" ''
fs_end
