# Hostile system files and outside programs: os-release without "=", with zero bytes or thousands of keys; a
# meminfo of zero bytes only, past the one read or a FIFO; stub programs that print megabytes, print nothing,
# fail, or cannot be run. Status 0, the display the rules give, HOME untouched.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

fs_begin hostile-os-release
fs_colors "$DEFAULT_COLORS"
fs_conf $'print * [\ninfo * distro\nprintln * ]'
fs_snapshot
# No line with "=": no ID (the cat) and no PRETTY_NAME; likewise for an empty file and for garbage.
for text in $'just text\nno equals here\r\n' '' $'\xff\xfe\x01 ID\x7f\n:::\n'; do
  fs_osrelease "$text"
  fs_run
  expect_rc 0
  expect_stdout "$(cell 0)[${RST}${RST}]${RST}
$(cat_rows 1)
"
  expect_stderr ''
done
printf 'ID=Alpine\n\000\000\000\nPRETTY_NAME=after zeros\n' >"$(fs_fixture /etc/os-release)"
fs_run
expect_stdout "$(alpine_cell 0)[${RST}aftew zewos${RST}]${RST}
$(for i in 1 2 3 4 5 6 7 8; do alpine_cell $i && echo; done)
"
# Thousands of keys, ID defined 2,000 times: the last definition wins.
for ((i = 0; i < 5000; i++)); do
  printf 'KEY_%d="value %d"\n' "$i" "$i"
  [ $((i % 5)) -eq 0 ] && printf 'ID=other%d\n' "$i"
  [ "$i" -eq 2500 ] && printf 'PRETTY_NAME="Many Keys"\n'
done >"$(fs_fixture /etc/os-release)"
printf 'ID=Alpine\n' >>"$(fs_fixture /etc/os-release)"
fs_run
expect_rc 0
expect_stdout "$(alpine_cell 0)[${RST}Many Keys${RST}]${RST}
$(for i in 1 2 3 4 5 6 7 8; do alpine_cell $i && echo; done)
"
expect_stderr ''
expect_home_unchanged
fs_end

fs_begin hostile-meminfo
fs_colors "$DEFAULT_COLORS"
fs_conf $'info * memoryUsed\nprint * /\ninfoln * memoryAll'
fs_snapshot
memory_row() { printf '%s%s%s/%s%s%s\n' "$(cell 0)" "$1" "$RST" "$RST" "$2" "$RST"; }
# Zero bytes only, an empty file, and garbage: no entries, so 0 and 0.
for kind in zeros empty garbage; do
  case $kind in
    zeros) head -c 4096 /dev/zero >"$(fs_fixture /proc/meminfo)" ;;
    empty) : >"$(fs_fixture /proc/meminfo)" ;;
    garbage) printf '\377:\000:\nMemTotal\nMemFree 12 kB\n:MemTotal: 5 kB\n' >"$(fs_fixture /proc/meminfo)" ;;
  esac
  fs_run
  FS_NAME="hostile-meminfo: $kind"
  expect_rc 0
  expect_stdout "$(memory_row 0 0)
$(cat_rows 1)
"
  expect_stderr ''
done
FS_NAME=hostile-meminfo
# A FIFO that nobody writes: opened without waiting, the one read finds nothing, so 0 and 0 at once.
fs_nofix /proc/meminfo
mkfifo "$(fs_fixture /proc/meminfo)"
FS_WRAP=(/usr/bin/timeout 20)
start=$(date +%s%N)
fs_run
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
FS_WRAP=()
expect_rc 0
expect_stdout "$(memory_row 0 0)
$(cat_rows 1)
"
expect_stderr ''
expect_true "a FIFO as /proc/meminfo took ${elapsed_ms} ms (limit 5000)" [ "$elapsed_ms" -lt 5000 ]
fs_nofix /proc/meminfo
# MemTotal beyond the 1024 bytes of the one read is never seen; MemFree before it is.
{ printf 'MemFree: 1048576 kB\nJunk: ' && head -c 1100 /dev/zero | tr '\0' x && printf '\nMemTotal: 4194304 kB\n'; } \
  >"$(fs_fixture /proc/meminfo)"
fs_run
expect_stdout "$(memory_row -1024 0)
$(cat_rows 1)
"
expect_home_unchanged
fs_end

PROBES=$'info * username\nprint * @\ninfoln * hostname\ninfoln * GPU'

fs_begin hostile-stubs-megabytes
fs_colors "$DEFAULT_COLORS"
fs_conf "$PROBES"
# 1 MiB of user name, 8 MB of host name in lines of "ur", and 100,000 graphics adapters.
fs_stub whoami '' && { head -c 1048576 /dev/zero | tr '\0' a && echo; } >"$STUBS/whoami.out"
fs_stub uname '' && yes ur | head -n 2796202 >"$STUBS/uname.out"
fs_stub lspci '' && yes $'00:02.0 VGA compatible controller: ur (rev 01)\n\tFlags: bus master' |
  head -n 200000 >"$STUBS/lspci.out"
fs_snapshot
fs_run_once
expect_rc 0
{
  printf '%s' "$(cell 0)" && head -c 1048576 /dev/zero | tr '\0' a
  printf '%s@%s' "$RST" "$RST" && yes UwUw | head -n 2796202 | tr -d '\n' && printf '%s\n' "$RST"
  printf '%s' "$(cell 1)" && yes UwUw | head -n 100000 | tr -d '\n' && printf '%s\n' "$RST"
  cat_rows 2
} >"$T/want"
expect_same stdout "$OUT" "$T/want"
expect_stderr ''
# "~" expands to a path far too long to open: the custom logo is then one empty row.
fs_run_once '--ascii=~/art'
expect_rc 0
expect_true "the logo cell is two blanks" cmp -s <(head -c 2 "$OUT") <(printf '  ')
expect_true "two rows of text" test "$(wc -l <"$OUT")" = 2
expect_stderr ''
expect_home_unchanged
fs_end

fs_begin hostile-stubs-failing
fs_colors "$DEFAULT_COLORS"
fs_conf "$PROBES"
fs_snapshot
probe_rows() {
  printf '%s%s%s@%s%s%s\n%s%s%s\n' "$(cell 0)" "$1" "$RST" "$RST" "$2" "$RST" "$(cell 1)" "$3" "$RST"
  cat_rows 2
}
# Programs that print nothing.
fs_stub whoami '' && fs_stub uname '' && fs_stub lspci ''
fs_run
expect_rc 0
expect_stdout "$(probe_rows '' '' '')"$'\n'
expect_stderr ''
# Programs that fail: what they printed before failing still counts.
fs_stub whoami $'ann\n' 1
fs_stub uname $'box\n' 7
fs_stub lspci $'00:02.0 VGA compatible controller: Intel HD 620 (rev 02)\n' 2
fs_run
expect_rc 0
expect_stdout "$(probe_rows ann box 'Intel HD 620')"$'\n'
expect_stderr ''
# Killed by a signal after printing.
printf '#!/bin/sh\necho box\nkill -KILL $$\n' >"$STUBS/uname"
fs_run
expect_stdout "$(probe_rows ann box 'Intel HD 620')"$'\n'
# Programs that cannot be run: not executable, a missing interpreter, a directory, or absent.
chmod -x "$STUBS/whoami"
printf '#!/nonexistent/sh\necho box\n' >"$STUBS/uname"
rm -f "$STUBS/lspci" && mkdir "$STUBS/lspci"
fs_run
expect_rc 0
expect_stdout "$(probe_rows '' '' '')"$'\n'
expect_stderr ''
rm -rf "$STUBS"/*
fs_run
expect_stdout "$(probe_rows '' '' '')"$'\n'
expect_stderr ''
expect_home_unchanged
fs_end
