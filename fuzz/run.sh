#!/bin/bash
# Builds the libFuzzer targets (the fuzz preset, in build-fuzz/) and runs them.
# usage: fuzz/run.sh [--replay | --report] [SECONDS] [TARGET...]     (default: 20 seconds each, every target)
#   (no flag)  fuzzes each target for SECONDS from its seed corpus; exits non-zero when one crashes or breaks
#              one of its properties
#   --replay   runs each target once over its seeds and fuzz/regressions/TARGET/ and fuzzes nothing: the same
#              inputs give the same verdict every time, so CI gates on this
#   --report   fuzzes as without a flag, but a finding is reported, not a failure (new fuzzing finds by luck,
#              and a check must not fail by luck)
# A failing input is kept under build-fuzz/artifacts/TARGET/ (copy it to fuzz/regressions/TARGET/ once fixed,
# so every build replays it); the log names the seed that found it (-seed=N repeats the run).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=fuzz
case ${1-} in --replay | --report) mode=${1#--} && shift ;; esac
seconds=${1:-20}
shift || true
top=$(dirname "$here")
build=$top/build-fuzz
case $seconds in '' | *[!0-9]*) echo "usage: $0 [--replay | --report] [SECONDS] [TARGET...]" >&2 && exit 2 ;; esac

if [ $# -eq 0 ]; then
  set -- $(cd "$here/targets" && ls *.cpp | sed 's/\.cpp$//')
fi
(cd "$top" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$(nproc)" --target "${@/#/fuzz_}" >/dev/null)

failed=()
printf '%-10s %10s %14s  %s\n' target exec/s "$([ "$mode" = replay ] && echo inputs || echo executions)" result
for t in "$@"; do
  bin=$build/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "no such fuzz target: $t" >&2; exit 2; }
  # The seeds stay as checked in; what the run learns goes to a scratch corpus.
  work=$build/corpus/$t art=$build/artifacts/$t/ log=$build/logs/$t.log
  mkdir -p "$work" "$art" "$(dirname "$log")"
  # targets/NAME.options: further libFuzzer flags that target needs.
  extra=()
  [ -f "$here/targets/$t.options" ] && read -ra extra <"$here/targets/$t.options"
  # make-seeds/NAME.py writes seeds that are not kept in the repository (databases).
  seeds=("$here/corpus/$t")
  if [ -f "$here/make-seeds/$t.py" ]; then
    python3 "$here/make-seeds/$t.py" "$build/made-seeds/$t"
    seeds+=("$build/made-seeds/$t")
  fi
  [ -d "$here/corpus/$t" ] || seeds=("${seeds[@]:1}")
  rc=0
  if [ "$mode" = replay ]; then
    [ -d "$here/regressions/$t" ] && seeds+=("$here/regressions/$t")
    mapfile -t inputs < <(find "${seeds[@]}" -type f | LC_ALL=C sort)
    # Named files are run once each, nothing is mutated; with no file named libFuzzer would fuzz instead.
    [ ${#inputs[@]} -gt 0 ] || { echo "$t: no inputs to replay" >"$log" && inputs=(/nonexistent); }
    "$bin" -timeout=10 -rss_limit_mb=2048 "${extra[@]}" -artifact_prefix="$art" "${inputs[@]}" >"$log" 2>&1 || rc=$?
    execs=${#inputs[@]} speed=-
  else
    "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${extra[@]}" \
      -artifact_prefix="$art" "$work" "${seeds[@]}" >"$log" 2>&1 || rc=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  fi
  if [ "$rc" -eq 0 ]; then
    printf '%-10s %10s %14s  %s\n' "$t" "${speed:-?}" "${execs:-?}" ok
  else
    printf '%-10s %10s %14s  %s\n' "$t" "${speed:-?}" "${execs:-?}" "FAILED (exit $rc; log $log)"
    failed+=("$t")
    grep -m 20 -E 'ERROR|SUMMARY|property failed|runtime error|artifact|Seed:' "$log" | sed 's/^/    /' || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  if [ "$mode" = report ]; then
    echo "FINDINGS (reported, not failed): ${failed[*]}; the inputs are under $build/artifacts/" >&2
    exit 0
  fi
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
