# Limits against an attacker or bad luck: 100 GB sparse files and endless devices in place of the layout, colour
# and logo files; FIFOs without a writer; outside programs that never end or leave a child holding the pipe;
# terminal escapes in facts; runs killed while making a default file, and ten first runs at once; a slow
# non-blocking pipe on standard output; a read-only HOME. Every run ends with status 0.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

now_ms() { date +%s%3N; }
# fs_timed ARGS...: fs_run_once, with the run's wall-clock time in $MS.
fs_timed() {
  local start
  start=$(now_ms)
  fs_run_once "$@"
  MS=$(($(now_ms) - start))
}
# peak_kib ARGS...: the program's peak resident memory in KiB, from /usr/bin/time.
peak_kib() {
  fs_in_root /usr/bin/time -f %M -o "$T/peak" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" "$@" </dev/null >/dev/null 2>&1
  cat "$T/peak"
}
two_rows="  x${RST}"$'\n'"  y${RST}"$'\n'

fs_begin hostile-huge-and-endless
fs_colors "$DEFAULT_COLORS"
fs_conf $'println * x\nprintln * y'
truncate -s 100G "$T/sparse"
# A logo of 100 GB, or one that never ends: unreadable, so one empty row and a cell of two blanks.
for logo in "$T/sparse" /dev/zero /dev/urandom; do
  ln -sfn "$logo" "$HOMEDIR/logo.art"
  fs_snapshot
  fs_timed "--ascii=$HOMEDIR/logo.art"
  expect_rc 0
  expect_stdout "$two_rows"
  expect_stderr ''
  expect_true "--ascii=$logo read within 5 s ($MS ms)" test "$MS" -lt 5000
  expect_home_unchanged
done
expect_true "the sparse file is still 100 GB" test "$(stat -c %s "$T/sparse")" = $((100 << 30))
# The memory it takes is the 64 MiB read before giving up, not the file.
if ! sanitized; then
  for logo in "$T/sparse" /dev/zero; do
    ln -sfn "$logo" "$HOMEDIR/logo.art"
    kib=$(peak_kib "--ascii=$HOMEDIR/logo.art")
    echo "peak memory with --ascii=$logo: $kib KiB"
    expect_true "peak memory with --ascii=$logo under 80 MiB ($kib KiB)" test "$kib" -lt $((80 << 10))
  done
fi
# A layout file that is huge or endless runs nothing: the logo column alone.
for layout in "$T/sparse" /dev/zero /dev/urandom; do
  ln -sfn "$layout" "$(confdir)/conf"
  fs_run_once
  expect_rc 0
  expect_stdout "$(cat_rows 0)"$'\n'
  expect_stderr ''
done
rm "$(confdir)/conf" && fs_conf $'println red x\nprintln * y'
# A colour table that is huge or endless is an empty table.
for colors in "$T/sparse" /dev/zero /dev/urandom; do
  ln -sfn "$colors" "$(confdir)/colors"
  fs_run_once --noascii
  expect_rc 0
  expect_stdout "$two_rows"
  expect_stderr $'Unknown format code:  red\n'
done
# An os-release of that kind cannot be read, which ends the run as a missing one does.
ln -sfn /dev/zero "$FIX/os-release"
rm "$(confdir)/colors" && fs_colors "$DEFAULT_COLORS"
fs_run_once
expect_rc 0
expect_stdout $'Error: read /etc/os-release: File too large\n'
expect_stderr ''
# A small address space: running out of it still ends the run with status 0.
if ! sanitized; then
  fs_osrelease $'ID=testos\n'
  ln -sfn "$T/sparse" "$HOMEDIR/logo.art"
  FS_LIMIT=$((40 << 20)) fs_run_out "$T/stdout"
  expect_rc 0
fi
fs_end

fs_begin hostile-fifos
fs_colors "$DEFAULT_COLORS"
fs_conf $'println * x\nprintln * y'
# FIFOs nobody writes to read as empty files, at once.
mkfifo "$HOMEDIR/logo.fifo"
fs_snapshot
fs_timed "--ascii=$HOMEDIR/logo.fifo"
expect_rc 0
expect_stdout "$two_rows"
expect_stderr ''
expect_true "the logo FIFO took $MS ms" test "$MS" -lt 5000
rm "$(confdir)/conf" && mkfifo "$(confdir)/conf"
fs_timed
expect_rc 0
expect_stdout "$(cat_rows 0)"$'\n'
expect_stderr ''
expect_true "the layout FIFO took $MS ms" test "$MS" -lt 5000
rm "$(confdir)/conf" "$(confdir)/colors" && mkfifo "$(confdir)/colors"
fs_conf $'println red x\nprintln * y'
fs_timed --noascii
expect_rc 0
expect_stdout "$two_rows"
expect_stderr $'Unknown format code:  red\n'
expect_true "the colour FIFO took $MS ms" test "$MS" -lt 5000
expect_true "the FIFOs are still FIFOs" test -p "$(confdir)/colors" -a -p "$HOMEDIR/logo.fifo"
rm "$(confdir)/colors" && fs_colors "$DEFAULT_COLORS"
fs_conf $'println * x\nprintln * y'
# A pipe with a writer is read to its end: a process substitution, and standard input.
art_rows="ab  x${RST}"$'\n'"c   y${RST}"$'\n'
fs_exec --ascii=<(sleep 0.2 && printf 'ab\nc') </dev/null >"$T/stdout" 2>"$T/stderr"
RC=$? OUT=$T/stdout ERR=$T/stderr
expect_rc 0
expect_stdout "$art_rows"
expect_stderr ''
{ sleep 0.2 && printf 'ab\nc'; } | fs_exec --ascii=/dev/stdin >"$T/stdout" 2>"$T/stderr"
RC=$?
expect_rc 0
expect_stdout "$art_rows"
expect_stderr ''
fs_end
