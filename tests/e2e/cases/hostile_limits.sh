# Limits against an attacker or bad luck: 100 GB sparse files and endless devices in place of the layout, colour
# and logo files; FIFOs without a writer; a run interrupted while an outside program is stuck (stuck_program.sh
# holds the programs that never end or leave a child holding the pipe); terminal escapes in facts; a slow
# non-blocking pipe on standard output. Every run ends with status 0.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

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
ln -sfn /dev/zero "$(fs_fixture /etc/os-release)"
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
# A writer that keeps its end open and falls silent: after a second without new bytes the run goes on with what
# came, as the logo, the layout and the colour table. This shell holds both ends open, silent.
mkfifo "$T/silent"
exec {holder}<>"$T/silent"
printf 'ab\nc' 1<>"$T/silent"
fs_timed "--ascii=$T/silent"
expect_rc 0
expect_stdout "$art_rows"
expect_stderr ''
expect_true "the silent logo pipe took $MS ms" test "$MS" -ge 1000 -a "$MS" -lt 5000
rm "$(confdir)/conf" && ln -s "$T/silent" "$(confdir)/conf"
printf 'println * x\nprintln * y' 1<>"$T/silent"
fs_timed --noascii
expect_stdout "$two_rows"
expect_true "the silent layout pipe took $MS ms" test "$MS" -ge 1000 -a "$MS" -lt 5000
rm "$(confdir)/colors" && ln -s "$T/silent" "$(confdir)/colors" && rm "$(confdir)/conf"
fs_conf $'println red x\nprintln * y'
printf 'red 255 0 0\n' 1<>"$T/silent"
fs_timed --noascii
expect_stdout "  $(sgr 255 0 0)x${RST}"$'\n'"  y${RST}"$'\n'
expect_stderr ''
expect_true "the silent colour pipe took $MS ms" test "$MS" -ge 1000 -a "$MS" -lt 5000
# The picture file of --image= too: the beginning of a PNG and then silence is a truncated picture, and the art.
rm "$(confdir)/colors" && fs_colors "$DEFAULT_COLORS"
head -c 100 "$(dirname "$0")/../../../src/images/arch.png" 1<>"$T/silent"
fs_timed --noascii "--image=$T/silent"
expect_rc 0
expect_stderr "$T/silent: truncated"$'\n'
expect_true "the silent picture pipe took $MS ms" test "$MS" -ge 1000 -a "$MS" -lt 5000
exec {holder}>&-
fs_end

fs_begin interrupted-while-a-program-runs
# Ctrl-C (or a kill) during a stuck outside program ends the run and that program too, although it runs in a
# process group of its own.
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * username'
rm -f "$T/stuck.pid"
printf '#!/bin/sh\necho $$ >"%s"\nexec /bin/sleep 1000\n' "$T/stuck.pid" >"$STUBS/whoami"
chmod +x "$STUBS/whoami"
for sig in INT TERM; do
  rm -f "$T/stuck.pid"
  # ns.sh, unshare, ns-exec.sh, chroot and env each exec the next: this pid becomes the program's. A job in the
  # background starts with SIGINT ignored; env gives it back its default, as an interactive shell would.
  "${FS_NS[@]}" "$T" /bin/bash "$HERE/ns-exec.sh" "$T" "$BIN" /usr/bin/env --default-signal=INT -i "${FS_ENV[@]}" \
    "$BIN" --nouwu </dev/null >"$T/stdout" 2>"$T/stderr" &
  run=$!
  # A loaded machine can take seconds to start the stub; the signal must land while it runs.
  for ((i = 0; i < 600; i++)); do [ -s "$T/stuck.pid" ] && break; sleep 0.05; done
  kill -"$sig" "$run"
  wait "$run"
  RC=$?
  expect_rc $((128 + $(kill -l "$sig")))
  expect_true "the stuck whoami ends with the run (SIG$sig)" gone "$T/stuck.pid"
done
fs_end

fs_begin hostile-escapes-in-facts
BEL=$'\a'
fs_colors "$DEFAULT_COLORS"
# A window title, a clipboard write, a CSI and its one-character C1 form, a screen clear, an OSC ended by ST.
fs_env TERM_PROGRAM=$'term\e]2;owned\a' SHELL=$'/bin/\e]52;c;ZXZpbA==\a'
fs_osrelease $'ID=testos\nPRETTY_NAME="Test \e[31mLinux\xc2\x9b2J"\n'
fs_stub whoami $'ann\e[1m\n'
fs_stub uname $'box\e[2J\xc2\x9d0;t\xc2\x9c\n'
printf 'L\e[7m\n' >"$HOMEDIR/logo.art"
# The user's own layout text and logo keep their sequences; every fact loses its.
fs_conf $'info * username\nprint * \e[5m@\ninfoln * hostname\ninfoln * shell\ninfoln * distro\ninfoln * terminal'
fs_snapshot
fs_run --nouwu "--ascii=$HOMEDIR/logo.art"
expect_rc 0
expect_stdout $'L\e[7m  ann?[1m'"${RST}"$'\e[5m@'"${RST}box?[2J?0;t?${RST}
       /bin/?]52;c;ZXZpbA==?${RST}
       Test ?[31mLinux?2J${RST}
       term?]2;owned?${RST}
"
expect_stderr ''
expect_home_unchanged
# The same facts through the uwu transform: neutralised first, then rewritten.
fs_conf $'infoln * terminal'
fs_run "--ascii=$HOMEDIR/logo.art"
expect_stdout $'L\e[7m  tewm?]2;owned?'"${RST}"$'\n       \n'
fs_end

fs_begin hostile-controls-in-facts
fs_colors "$DEFAULT_COLORS"
# A carriage return in the CPU name (it overwrote its label in tmux), a line feed in LC_ALL (it began a row without
# its logo cell), raw C1 bytes (a terminal in a one-byte locale obeys them: a title, red text), the rest of C0,
# DEL and UTF-8 that is not well formed. Each control becomes one "?", and so does each byte of ill-formed UTF-8.
fs_rootfile /proc/cpuinfo $'processor\t: 0\nmodel name\t: Xeon\rOWNED CPU\n'
fs_rootfile /sys/devices/system/cpu/online $'0\n'
fs_rootfile /sys/devices/virtual/dmi/id/product_name $'Box\x9b31m\x9d0;OWNED\x9c\n'
fs_rootfile /proc/sys/kernel/ostype $'Linux\n'
fs_rootfile /proc/sys/kernel/osrelease $'6.1\b\b\a\x7f\x01\x1f\n'
fs_env LC_ALL=$'en_US\nFAKE ROW\t'
fs_stub whoami $'ann\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82\xc2\x85\xc3\xa4\n'
fs_conf $'infoln * cpu\ninfoln * locale\ninfoln * hostModel\ninfoln * kernel\ninfoln * username'
fs_run --noascii --nouwu
expect_stdout "  Xeon?OWNED (1)${RST}
  en_US?FAKE ROW?${RST}
  Box?31m?0;OWNED?${RST}
  Linux 6.1??????${RST}
  ann????????????"$'\xc3\xa4'"${RST}
"
expect_stderr ''
expect_rc 0
fs_end

# The failure line that names a path under HOME carries none of HOME's controls either.
fs_begin hostile-controls-in-home-path
odd=$HOMEDIR/$'f\e]2;OWNED\a\r\x9b'
printf 'not a folder' >"$odd"
fs_env HOME="$odd/home"
fs_run_once --noascii
expect_stderr "could not create the default config file: open $HOMEDIR/f?]2;OWNED???/home/.config/fluffyscan/colors: Not a directory"$'\n'
expect_rc 0
fs_end

fs_begin nonblocking-slow-reader
fs_colors "$DEFAULT_COLORS"
{ printf 'println * ' && head -c 5000000 /dev/zero | tr '\0' x; } >"$(confdir)/conf"
{ printf '%s' "$(cell 0)" && head -c 5000000 /dev/zero | tr '\0' x && printf '%s\n' "$RST" && cat_rows 1; } >"$T/want"
# Standard output is a non-blocking pipe whose reader takes 64 KiB every 5 ms: every byte arrives.
fs_in_root /usr/bin/perl -MFcntl -e 'fcntl(STDOUT, F_SETFL, fcntl(STDOUT, F_GETFL, 0) | O_NONBLOCK) or die; exec @ARGV' \
  /usr/bin/env -i "${FS_ENV[@]}" "$BIN" </dev/null 2>"$T/stderr" |
  perl -e 'while (sysread(STDIN, $b, 65536)) { syswrite(STDOUT, $b); select(undef, undef, undef, 0.005) }' >"$T/stdout"
RC=${PIPESTATUS[0]} OUT=$T/stdout ERR=$T/stderr
expect_rc 0
expect_same "5 MB display through a slow non-blocking pipe" "$OUT" "$T/want"
expect_stderr ''
fs_end
