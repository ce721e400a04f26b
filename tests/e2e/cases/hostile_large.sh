# Large configuration files: a 10 MB layout line, a line of 10 MB without a blank, and a layout file of
# 100,000 statements. The outputs are too large to spell out, so they are built from the rules with yes(1)
# and compared byte for byte; HOME stays as it was.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

fs_begin hostile-10mb-line
fs_colors "$DEFAULT_COLORS"
# "ur " 3,495,253 times: one statement of 10,485,771 bytes whose every word the transform rewrites.
words=3495253
{ printf 'println red ' && yes ur | head -n "$words" | tr '\n' ' '; } >"$(confdir)/conf"
expect_true "the layout line is over 10 MB" test "$(stat -c %s "$(confdir)/conf")" -gt 10485760
fs_snapshot
fs_run_once
expect_rc 0
{
  printf '%s%s' "$(cell 0)" "$RED"
  yes UwUw | head -n "$words" | tr '\n' ' '
  printf '%s\n' "$RST"
  cat_rows 1
} >"$T/want"
expect_same stdout "$OUT" "$T/want"
expect_stderr ''
expect_home_unchanged
# Memory in proportion to the input: the same run within an address space of 128 MiB, about 12 times the file.
if ! sanitized; then
  FS_LIMIT=$((128 << 20)) fs_run_out "$T/stdout"
  expect_rc 0
  expect_same "stdout within 128 MiB" "$T/stdout" "$T/want"
fi
# 10 MB without a blank is no statement at all.
head -c 10485760 /dev/zero | tr '\0' x >"$(confdir)/conf"
fs_snapshot
fs_run_once
expect_rc 0
expect_stdout "$(cat_rows 0)"$'\n'
expect_stderr ''
expect_home_unchanged
fs_end

fs_begin hostile-100000-statements
fs_colors "$DEFAULT_COLORS"
# 25,000 rounds of four statements: a rewritten piece, an unknown keyword, the end of the row, a non-action.
yes $'print red ur\ninfo * nosuch\nprintln * x\nbogus * x' | head -n 100000 >"$(confdir)/conf"
fs_snapshot
fs_run_once
expect_rc 0
{
  for i in 0 1 2 3 4 5 6 7; do printf '%s%sUwUw%sx%s\n' "$(cell "$i")" "$RED" "$RST" "$RST"; done
  yes "$(cell 8)${RED}UwUw${RST}x${RST}" | head -n $((25000 - 8))
} >"$T/want"
expect_same stdout "$OUT" "$T/want"
yes '{UNKNOWN KEYWORD}' | head -n 25000 | tr -d '\n' >"$T/want"
expect_same stderr "$ERR" "$T/want"
expect_home_unchanged
# Nothing piles up per statement: 32 MiB of address space are enough for all of them.
if ! sanitized; then
  FS_LIMIT=$((32 << 20)) fs_run_out /dev/null
  expect_rc 0
fi
fs_end

fs_begin hostile-10mb-colour-table
# 10 MB of empty lines and a few real entries: short lines cost nothing, the real ones still count.
mkdir -p "$(confdir)"
{ head -c 10000000 /dev/zero | tr '\0' '\n'; printf 'red 1 2 3\nred 4 5 6\n'; } >"$(confdir)/colors"
fs_conf $'println red x'
fs_snapshot
fs_run_once --noascii --nouwu
expect_rc 0
expect_stdout "  $(sgr 4 5 6)x${RST}"$'\n'
expect_stderr ''
expect_home_unchanged
# The file itself and the table fit in 48 MiB of address space; per-line bookkeeping for every blank
# line would not.
if ! sanitized; then
  FS_LIMIT=$((48 << 20)) fs_run_out /dev/null
  expect_rc 0
  expect_stderr ''
fi
fs_end
