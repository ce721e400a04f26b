# The info keywords and their probes: each keyword's value, unknown and misspelt keywords, the
# environment, lspci text, the outside programs (missing, failing, noisy, large), os-release values,
# memory and uptime fixtures.
. "$(dirname "$0")/../harness.sh"

# rows VALUE...: the display of one "infoln * KEYWORD" row per value, with --noascii.
rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }

fs_begin every-keyword
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * username
infoln * hostname
infoln * uptime
infoln * shell
infoln * distro
infoln * terminal
infoln * memoryUsed
infoln * memoryAll
infoln * GPU'
fs_stub lspci $'00:02.0 VGA compatible controller: Intel Corporation HD Graphics 620 (rev 02) (prog-if 00 [VGA controller])\n'
fs_run --noascii --nouwu
expect_stdout "$(rows ann box '3h 25m 45s' /bin/zsh 'Test Linux 1.0' xterm-256color 8108 15921 \
  'Intel Corporation HD Graphics 620')"$'\n'
expect_stderr ''
expect_rc 0
# Every value is a piece like any other: styled and, unless exempt, transformed.
fs_conf $'info red|bold distro\nprint * /\ninfoln nouwu distro'
fs_run --noascii
expect_stdout "  ${RED}${ESC}[1mTest LinUwUx 1.0${RST}/${RST}Test Linux 1.0${RST}"$'\n'
fs_end

fs_begin unknown-keywords
fs_colors "$DEFAULT_COLORS"
# Not keywords: another word, another case, a leading blank (two blanks after the format), a trailing one.
fs_conf 'println * a
info blue memory
info red Hostname
info red  hostname
info red hostname 
print * b
info * USERNAME
println * c
infoln blue nosuch
println * d'
fs_run --noascii --nouwu
U='{UNKNOWN KEYWORD}'
expect_stdout "  a${RST}"$'\n'"  b${RST}c${RST}"$'\n'"  "$'\n'"  d${RST}"$'\n'
expect_stderr "$U$U$U$U$U$U"
# Unknown info keywords write nothing to the display, not even a logo cell; infoln still ends the row.
expect_both "  a${RST}"$'\n'"$U$U$U$U  b${RST}${U}c${RST}"$'\n'"${U}  "$'\n'"  d${RST}"$'\n'
fs_end

fs_begin terminal-and-shell
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * terminal\ninfoln * shell'
# TERM_PROGRAM wins whenever it is set, even to empty text.
while read -r term shell env; do
  saved_env=("${FS_ENV[@]}")
  fs_unenv TERM TERM_PROGRAM SHELL
  for kv in $env; do fs_env "$kv"; done
  fs_run --noascii --nouwu
  FS_NAME="terminal-and-shell: ${env:-(none set)}"
  [ "$term" = - ] && term=
  [ "$shell" = - ] && shell=
  expect_stdout "$(rows "$term" "$shell")"$'\n'
  FS_ENV=("${saved_env[@]}")
done <<'CASES'
-              -         TERM_PROGRAM= TERM=xterm
xterm-256color -         TERM=xterm-256color
iTerm.app      /bin/sh   TERM_PROGRAM=iTerm.app TERM=xterm SHELL=/bin/sh
-              -
-              /bin/fish TERM= SHELL=/bin/fish
CASES
FS_NAME=terminal-and-shell
fs_end

fs_begin host-named-router
fs_colors "$DEFAULT_COLORS"
fs_stub uname $'router\n'
fs_conf $'infoln blue hostname\ninfoln nouwu hostname\ninfoln blue|nouwu hostname'
fs_run --noascii
expect_stdout "  ${BLUE}woUwUtew${RST}"$'\n'"  router${RST}"$'\n'"  ${BLUE}router${RST}"$'\n'
fs_run --noascii --nouwu
expect_stdout "  ${BLUE}router${RST}"$'\n'"  router${RST}"$'\n'"  ${BLUE}router${RST}"$'\n'
fs_end

fs_begin lspci-text
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * GPU'
VGA1='00:02.0 VGA compatible controller: Intel Corporation HD Graphics 620 (rev 02) (prog-if 00 [VGA controller])'
VGA2='01:00.0 VGA compatible controller: NVIDIA Corporation GP107M (rev a1) (prog-if 00 [VGA controller])'
while IFS='|' read -r want text; do
  printf -v text '%b' "$text"
  fs_stub lspci "$text"
  fs_run --noascii --nouwu
  FS_NAME="lspci-text: $text"
  expect_stdout "$(rows "$want")"$'\n'
  expect_stderr ''
done <<CASES
Intel Corporation HD Graphics 620NVIDIA Corporation GP107M|$VGA1\n\tSubsystem: Dell\n\n00:1f.3 Audio device: Intel (rev 21)\n$VGA2\n
|00:00.0 Host bridge: Intel Corporation Host Bridge (rev 02)\n\tFlags: bus master\n
CASES
FS_NAME=lspci-text
fs_end

fs_begin outside-programs
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * username\ninfoln * hostname\ninfoln * GPU'
fs_stub lspci "$VGA1"
# Arguments reach the program as given: whoami none, uname "-n", lspci "-v".
for p in whoami uname lspci; do
  printf '#!/bin/sh\nprintf "%%s:%%s:%%s VGA: x (\\n" %s "$#" "$*"\n' "$p" >"$STUBS/$p"
  chmod +x "$STUBS/$p"
done
fs_run --noascii --nouwu
expect_stdout "$(rows 'whoami:0: VGA: x (' 'uname:1:-n VGA: x (' 'x')"$'\n'
# Missing programs give empty values and no message.
fs_nostub whoami
fs_nostub uname
fs_nostub lspci
fs_run --noascii --nouwu
expect_stdout "$(rows '' '' '')"$'\n'
expect_stderr ''
# A failing exit, even by a signal, keeps what the program wrote; its standard error stays off the display.
fs_stub whoami $'ann\n' 1
printf '#!/bin/sh\necho box\necho noise >&2\nkill -9 $$\n' >"$STUBS/uname"
fs_stub lspci "$VGA1" 3
chmod +x "$STUBS/uname"
fs_run --noascii --nouwu
expect_stdout "$(rows ann box 'Intel Corporation HD Graphics 620')"$'\n'
expect_stderr ''
expect_both "$(rows ann box 'Intel Corporation HD Graphics 620')"$'\n'
# A program that cannot be run, a directory on PATH before the stubs, and output read to its end.
chmod -x "$STUBS/whoami"
mkdir "$T/bin2" && printf '#!/bin/sh\necho found\n' >"$T/bin2/uname" && chmod +x "$T/bin2/uname"
fs_env PATH="/nonexistent:$T/bin2:$STUBS"
{ seq -f '00:%05g.0 Serial bus controller: filler line (rev 01)' 1 40000; printf '%s\n' "$VGA2"; } >"$STUBS/lspci.out"
fs_run --noascii --nouwu
expect_stdout "$(rows '' found 'NVIDIA Corporation GP107M')"$'\n'
# The programs read the null device, not the program's own standard input.
printf '#!/bin/sh\nread -r line\necho "read:$line"\n' >"$T/bin2/uname"
printf 'secret\n' >"$T/stdin"
fs_exec --noascii <"$T/stdin" >"$T/stdout" 2>"$T/stderr"
expect_file "stdout with a readable stdin" "$T/stdout" "$(rows '' 'wead:' 'NVIDIA Cowpowation GP107M')"$'\n'
fs_end

fs_begin no-zombies
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * username\ninfoln * hostname\ninfoln * GPU'
# The last program counts the run's children: whoami and uname must have been waited for by then, so
# the only child left is lspci itself. Its parent is the program, not a shell in between. The run's root
# keeps the real /proc at /.realproc.
cat >"$STUBS/lspci" <<'STUB'
#!/bin/sh
n=0
for f in /.realproc/[0-9]*/stat; do
  read -r pid comm state ppid rest <"$f" 2>/dev/null || continue
  [ "$ppid" = "$PPID" ] && n=$((n + 1))
done
read -r parent </.realproc/$PPID/comm
echo "00:02.0 VGA compatible controller: children $n of $parent (rev 1)"
STUB
chmod +x "$STUBS/lspci"
fs_run --noascii --nouwu
name=${BIN##*/}
expect_stdout "$(rows ann box "children 1 of ${name:0:15}")"$'\n'
fs_end

fs_begin children-get-default-sigpipe
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * hostname'
# The program ignores SIGPIPE itself; a child must not inherit that, or a pipeline inside it would hang on.
# Bit 13 of SigIgn is SIGPIPE.
cat >"$STUBS/uname" <<'STUB'
#!/bin/sh
while read -r key mask; do
  [ "$key" = SigIgn: ] && echo "$(( (0x$mask >> 12) & 1 ))"
done </proc/self/status
STUB
for sig in --default-signal=PIPE --ignore-signal=PIPE; do
  fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/env "$sig" "$BIN" --noascii --nouwu \
    </dev/null >"$T/stdout" 2>"$T/stderr"
  expect_file "uname's SIGPIPE ignored bit ($sig)" "$T/stdout" "$(rows 0)"$'\n'
done
fs_end

fs_begin signals-ignored-at-the-start-stay-ignored
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * hostname'
# Started with SIGHUP and SIGUSR1 ignored (as nohup leaves SIGHUP), the run keeps them ignored while its handlers
# are set for the signals that end it: uname inherits both (bits 0 and 9 of SigIgn), and sending them to the
# run ends nothing.
cat >"$STUBS/uname" <<'STUB'
#!/bin/sh
while read -r key mask; do
  [ "$key" = SigIgn: ] && echo "$(( (0x$mask >> 0) & 1 ))$(( (0x$mask >> 9) & 1 ))"
done </proc/self/status
kill -HUP $PPID
kill -USR1 $PPID
STUB
fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/env --ignore-signal=HUP --ignore-signal=USR1 "$BIN" --noascii \
  --nouwu </dev/null >"$T/stdout" 2>"$T/stderr"
expect_true "the run ends with status 0 ($?)" test $? = 0
expect_file "uname's SIGHUP and SIGUSR1 ignored bits" "$T/stdout" "$(rows 11)"$'\n'
fs_end

fs_begin each-statement-probes-again
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * hostname\ninfoln * hostname\ninfoln * hostname'
printf '#!/bin/sh\necho x >>"%s"\n/usr/bin/wc -l <"%s"\n' "$T/runs" "$T/runs" >"$STUBS/uname"
chmod +x "$STUBS/uname"
fs_run_once --noascii --nouwu
expect_stdout "$(rows 1 2 3)"$'\n'
fs_end

fs_begin os-release-values
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * distro'
while IFS='|' read -r want text; do
  printf -v text '%b' "$text"
  fs_osrelease "$text"
  fs_run --noascii --nouwu
  FS_NAME="os-release-values: $text"
  expect_stdout "$(rows "$want")"$'\n'
done <<'CASES'
Arch Linux|ID=arch\nPRETTY_NAME="Arch Linux"\n
|NAME=x\nID=y\n
CASES
FS_NAME=os-release-values
fs_end

fs_begin meminfo-values
fs_colors "$DEFAULT_COLORS"
fs_conf $'print * u\ninfo * memoryUsed\nprint * a\ninfoln * memoryAll'
# FILLER stands for 1700 bytes of lines the probe does not ask for: only the first 1024 bytes are read.
# A last line without a line feed runs into the buffer's zero bytes, so its value is not a number.
filler=$(for i in $(seq 1 100); do printf 'Filler%03d:  1 kB\\n' "$i"; done)
while IFS='|' read -r used all text; do
  FS_NAME="meminfo-values: $text"
  printf -v text '%b' "${text//FILLER/$filler}"
  fs_meminfo "$text"
  fs_run --noascii --nouwu
  expect_stdout "  u${RST}$used${RST}a${RST}$all${RST}"$'\n'
  expect_stderr ''
done <<'CASES'
8108|15921|MemTotal:       16303488 kB\nMemFree:         8000000 kB\n
1|2|MemTotal: 2048 kB\nMemFree: 1024 kB\nFILLER
0|0|MemTotal: 2048 kB
CASES
FS_NAME=meminfo-values
fs_end

fs_begin uptime-values
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * uptime'
while IFS='|' read -r want text; do
  printf -v text '%b' "$text"
  fs_uptime "$text"
  fs_run --noascii --nouwu
  FS_NAME="uptime-values: $text"
  expect_stdout "$(rows "$want")"$'\n'
done <<'CASES'
1h 2m 5s|3725.00 1.00\n
CASES
fs_nofix /proc/uptime
fs_run --noascii --nouwu
FS_NAME="uptime-values: no /proc/uptime"
expect_stdout "$(rows '0h 0m 0s')"$'\n'
FS_NAME=uptime-values
fs_end
