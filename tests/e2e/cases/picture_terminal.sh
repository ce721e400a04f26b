# Picture mode on a terminal: a fake terminal on a pty (tests/e2e/faketerm.py) answers the queries the way
# kitty, xterm -ti vt340, plain xterm, rxvt-unicode and tmux do, late, or never. Checked: what the program sent
# (kitty's pieces, the sixel header, the art when nothing can be drawn, the time limit when nothing answers),
# that the terminal's settings come back and that no answer is left unread for the shell.
. "$(dirname "$0")/../harness.sh"
. "$HERE/faketerm.sh"

IMAGES=$HERE/../../src/images
QUERIES=$'\e[6n\e_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\e\\\e[6n\e[>q\e[16t\e[c'
PASSED_QUERIES=$'\ePtmux;\e\e_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\e\e\\\e\e[>q\e\e[16t\e\e[c\e\\'

# sent_after PREFIX: the output begins with PREFIX; its rest goes to $T/rest.
sent_after() {
  local n=${#1}
  expect_true "the output begins with the expected queries" test "$(head -c "$n" "$OUT")" = "$1"
  tail -c +$((n + 1)) "$OUT" >"$T/rest"
}
# blank_display: the display with the logo area left blank, as picture mode writes it before the picture, into
# $T/blank.
blank_display() {
  fs_run_once --usepng "$@"
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(d[: d.index(b"\x1b7")])' \
    "$OUT" "$T/blank"
}
# symbols_after COLOURS [UP [ROWS [DOWNS]]]: $T/rest is the blank display ($T/blank), then the picture drawn with
# text in COLOURS, moved up UP lines (13), ROWS rows (6) with the moves DOWNS between them (tests/e2e/symbols.py).
symbols_after() {
  local n
  n=$(stat -c %s "$T/blank")
  cmp -s -n "$n" "$T/rest" "$T/blank" || { echo "the display before the picture differs" && return 1; }
  tail -c +$((n + 1)) "$T/rest" >"$T/picture"
  python3 "$HERE/symbols.py" "$T/picture" "${2:-13}" "$1" "${3:-6}" "${4-}"
}
# kitty_payload WIDTH HEIGHT [PASSED]: $T/rest is the display, ESC 7, the move up, kitty graphics pieces of at
# most 4096 Base64 characters (m=1 but the last, the first with the placement and no cell count), then ESC 8;
# their text decodes to an 8-bit RGBA PNG of WIDTH x HEIGHT pixels. PASSED: all the pieces in one tmux
# passthrough.
kitty_payload() {
  python3 - "$T/rest" "$1" "$2" "${3-}" <<'PY'
import base64, re, struct, sys
rest, w, h, passed = open(sys.argv[1], "rb").read(), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == "passed"
move = rest.find(b"\x1b7\x1b[13A")
assert move > 0, "no ESC 7 and move up by 13"
body = rest[move + 7 :]
assert body.endswith(b"\x1b8"), "does not end with ESC 8"
body = body[:-2]
if passed:
    # One passthrough: its ESCs doubled inside, ESC \ after it.
    assert body.startswith(b"\x1bPtmux;") and body.endswith(b"\x1b\\"), "not one passthrough"
    inner = body[7:-2]
    assert re.fullmatch(rb"(?:[^\x1b]|\x1b\x1b)*", inner), "an ESC not doubled, or a second passthrough"
    text = inner.replace(b"\x1b\x1b", b"\x1b")
else:
    text = body
esc = b"\x1b"
seqs = re.findall(re.escape(esc) + rb"_G([^;]*);([A-Za-z0-9+/=]*)" + re.escape(esc) + rb"\\", text)
assert len(b"".join(esc + b"_G" + k + b";" + d + esc + b"\\" for k, d in seqs)) == len(text), "stray bytes"
more = lambda i: b"q=2,m=1" if i + 1 < len(seqs) else b"q=2,m=0"
assert seqs[0][0] == b"a=T,f=100,C=1," + more(0), seqs[0][0]
assert all(k == more(i + 1) for i, (k, _) in enumerate(seqs[1:])), "m= keys"
assert all(len(d) <= 4096 for _, d in seqs), "a piece longer than 4096"
png = base64.b64decode(b"".join(d for _, d in seqs))
assert png.startswith(b"\x89PNG\r\n\x1a\n") and png[12:16] == b"IHDR", "not a PNG"
pw, ph, depth, kind = struct.unpack(">IIBB", png[16:26])
assert (pw, ph, depth, kind) == (w, h, 8, 6), f"{pw} x {ph}, depth {depth}, colour type {kind}"
PY
}

fs_begin kitty
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
on_term kitty --usepng
settled
sent_after "$QUERIES"
expect_true "kitty: a PNG of the picture scaled to the 12 x 12 cells of 9 x 18, in pieces" kitty_payload 108 115
expect_true "kitty: no iTerm2 sequence" sh -c "! grep -qF ']1337;' '$OUT'"
expect_stderr ''
# The JPEG picture goes as its PNG twin; answers a byte at a time make no difference.
on_term split --usepng --distro=ubuntu
settled
sent_after "$QUERIES"
expect_true "kitty, answers a byte at a time: the square picture, 108 x 108" kitty_payload 108 108
fs_end

fs_begin sixel
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
# sixel_sent WIDTH HEIGHT: after the move up, one sixel sequence of WIDTH x HEIGHT pixels (within 12 x 12 cells
# of 9 x 19, the pty's pixel size), at most 256 colour registers, then ESC 8.
sixel_sent() {
  python3 - "$T/rest" "$1" "$2" <<'PY'
import re, sys
rest, w, h = open(sys.argv[1], "rb").read(), sys.argv[2], sys.argv[3]
move = rest.find(b"\x1b7\x1b[13A")
assert move > 0, "no ESC 7 and move up by 13"
body = rest[move + 7 :]
head = b'\x1bP0;1;0q"1;1;' + w.encode() + b";" + h.encode() + b"#"
assert body.startswith(head), body[:40]
assert body.endswith(b"\x1b\\\x1b8") and body.count(b"\x1b") == 3, "one sequence, then ESC 8"
registers = set(re.findall(rb"#(\d+);2;", body))
assert 2 <= len(registers) <= 256, len(registers)
PY
}
for mode in vt340 slow; do
  on_term $mode --usepng
  FS_NAME="sixel: $mode"
  settled
  sent_after "$QUERIES"
  expect_true "sixel: 108 x 115 pixels" sixel_sent 108 115
done
FS_NAME=sixel
on_term vt340 --usepng --distro=ubuntu
sent_after "$QUERIES"
expect_true "sixel: the square picture is 108 x 108" sixel_sent 108 108
fs_end

fs_begin symbols-when-nothing-draws
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
# The display exactly as without --usepng, to a pipe.
fs_run_once
cp "$OUT" "$T/art"
blank_display
# A terminal that draws no graphics gets the picture drawn with text; plain xterm takes direct colour.
on_term xterm --usepng
settled
sent_after "$QUERIES"
expect_true "plain xterm: the picture in symbols, direct colour" symbols_after direct
expect_stderr ''
on_term never --usepng
settled
sent_after "$QUERIES"
expect_true "a terminal that never answers: the picture in symbols, 256 colours" symbols_after 256
expect_true "a terminal that never answers costs the limit, 1 s, and not much more ($REPORT_ms ms)" \
  test "$REPORT_ms" -ge 1000 -a "$REPORT_ms" -lt 2800
# Ended by a signal while it waits: the terminal's settings still come back.
on_term term --usepng
expect_true "ended by SIGTERM during the probe (status $RC)" test "$RC" = 143
expect_true "ended by SIGTERM during the probe: the terminal's settings come back" test "$REPORT_termios" = same
# Nothing asked: --picture=none, an id without a picture, TERM=dumb.
on_term kitty --usepng --picture=none
settled
expect_true "--picture=none: the art" cmp -s "$OUT" "$T/art"
expect_true "--picture=none asks nothing" test "$REPORT_asked" = 0+0
on_term kitty --usepng --distro=fedora
expect_true "no picture for the id: the art" cmp -s "$OUT" "$T/art"
expect_true "no picture for the id: nothing asked" test "$REPORT_asked" = 0+0
fs_end

fs_begin named-protocol
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
# --picture= names the protocol: nothing is asked, even of a terminal that would answer otherwise.
on_term xterm --usepng --picture=kitty
settled
expect_true "--picture=kitty asks nothing" test "$REPORT_asked" = 0+0
sent_after ""
expect_true "--picture=kitty: kitty's pieces, scaled for the pty's cells of 9 x 19" kitty_payload 108 115
on_term never --usepng --picture=sixel
expect_true "--picture=sixel: the pty's cell size, 9 x 19" sh -c "grep -qF '\"1;1;108;115' '$OUT'"
expect_true "--picture=sixel asks nothing" test "$REPORT_asked" = 0+0
fs_end

fs_begin stdin-elsewhere
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
blank_display
fs_run_once --usepng
cp "$OUT" "$T/piped"
# Standard input elsewhere (</dev/null, a script): the terminal is asked through /dev/tty, being the same one
# as standard output's, and the picture is drawn.
on_term kitty --stdin-null --usepng
settled
expect_true "standard input elsewhere: asked through /dev/tty" test "$REPORT_asked" = 1+0
sent_after "$QUERIES"
expect_true "standard input elsewhere: kitty's pieces" kitty_payload 108 115
# No controlling terminal (setsid, cron) or a background job: nothing can be asked, and the picture is drawn
# with text, which every terminal shows, not in the design's bytes a pipe gets.
on_term kitty --no-ctty --usepng
expect_true "no controlling terminal: nothing asked" test "$REPORT_asked" = 0+0
sent_after ""
expect_true "no controlling terminal: the picture in symbols" symbols_after 256
on_term kitty --background --usepng
expect_true "a background job: nothing asked" test "$REPORT_asked" = 0+0
sent_after ""
expect_true "a background job: the picture in symbols" symbols_after 256
expect_true "a background job: the terminal's settings left alone" test "$REPORT_termios" = same
on_term kitty --background --stdin-null --usepng
sent_after ""
expect_true "a background job, standard input elsewhere: the picture in symbols" symbols_after 256
# TERM=dumb: the bytes sent to a pipe, nothing asked.
fs_env TERM=dumb
on_term kitty --usepng
expect_true "TERM=dumb: nothing asked" test "$REPORT_asked" = 0+0
expect_true "TERM=dumb: the bytes sent to a pipe" cmp -s "$OUT" "$T/piped"
fs_end

fs_begin late-answers
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
blank_display
# A slow link: answers within the second are all read (nothing left for the next command), and the picture
# is drawn; later ones are not waited for, and reach whatever reads the terminal next, as the manual says.
for delay in 0.3 0.7; do
  FS_NAME="late-answers: $delay s"
  on_term vt340 --delay "$delay" --usepng
  settled
  sent_after "$QUERIES"
  expect_true "answers after $delay s: the sixel picture" sixel_sent 108 115
done
FS_NAME="late-answers: 1.2 s"
on_term vt340 --delay 1.2 --usepng
sent_after "$QUERIES"
# The pty echoes the answers that come once the run has put its settings back: what the run sent ends at ESC 8.
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[1], "wb").write(d[: d.rindex(b"\x1b8") + 2])' \
  "$T/rest"
expect_true "answers after 1.2 s: the picture in symbols" symbols_after 256
expect_true "answers after 1.2 s: all of them reach the next reader ($REPORT_unread bytes)" \
  test "$REPORT_unread" = 56
expect_true "answers after 1.2 s: the terminal's settings come back" test "$REPORT_termios" = same
FS_NAME=late-answers
# An answering terminal costs no wait: the run ends at DA1's answer.
on_term xterm --usepng
expect_true "plain xterm: no wait for the limit ($REPORT_ms ms)" test "$REPORT_ms" -lt 700
fs_end

fs_begin query-printed
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
blank_display
# rxvt-unicode knows no APC and prints the kitty query: its cursor report after it is 33 columns on. The
# program goes back to where the query began and erases the rest of that line, then draws the picture with
# text, in 256 colours (it shows direct colour in its default colour).
fs_env TERM=rxvt-unicode-256color
on_term urxvt --usepng
settled
sent_after "$QUERIES"$'\e[1;1H\e[K'
expect_true "rxvt-unicode: the picture in symbols, 256 colours, once the query's text is erased" symbols_after 256
on_term urxvt-midline --usepng
sent_after "$QUERIES"$'\e[3;20H\e[K'
expect_true "rxvt-unicode, started mid-line: erased from column 20 only, then the picture" symbols_after 256
fs_env TERM=xterm-256color
# A terminal whose cursor did not move gets nothing erased.
on_term xterm --usepng
sent_after "$QUERIES"
expect_true "plain xterm: nothing erased" symbols_after direct
fs_end

fs_begin cell-size-bounds
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
# A cell size past belief, from the terminal or from TIOCGWINSZ, is not used: 800 x 800 and 3000 x 3000
# pixels fall back to the pty's 9 x 19, and a pty of 600 x 600-pixel cells to the default, 9 x 19.
for cell in '800;800' '3000;3000' '1;9' '18;0'; do
  on_term vt340 --cell "$cell" --usepng
  sent_after "$QUERIES"
  expect_true "an answer of $cell: the pty's cells, 108 x 115, in $REPORT_ms ms" sixel_sent 108 115
  expect_true "an answer of $cell: within a second ($REPORT_ms ms)" test "$REPORT_ms" -lt 1000
done
on_term vt340 --cell '800;800' --pixels '60000;24000' --usepng
sent_after "$QUERIES"
expect_true "an answer of 800 x 800 and a pty of 600 x 600 cells: the default cells" sixel_sent 108 115
on_term kitty --cell '800;800' --pixels '60000;24000' --usepng
sent_after "$QUERIES"
expect_true "kitty, an answer of 800 x 800 and a pty of 600 x 600 cells: the default cells" kitty_payload 108 115
# The largest cells believed, 512 x 512: the picture at most 1024 pixels a side, in bounded time.
on_term vt340 --cell '512;512' --usepng
sent_after "$QUERIES"
expect_true "cells of 512 x 512: a raster of at most 1024 a side, 960 x 1024" sixel_sent 960 1024
expect_true "cells of 512 x 512: in bounded time, a sanitizer build too ($REPORT_ms ms)" test "$REPORT_ms" -lt 8000
fs_end

fs_begin tmux
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
blank_display
# tmux_stub VALUE: tmux show-options prints VALUE (nothing when empty); its arguments are kept in $T/tmux-args.
tmux_stub() {
  printf '%s' "$1" >"$STUBS/tmux.out"
  printf '#!/bin/sh\necho "$@" >>%q\n/bin/cat %q\n' "$T/tmux-args" "$STUBS/tmux.out" >"$STUBS/tmux"
  chmod +x "$STUBS/tmux"
  rm -f "$T/tmux-args"
}
# Inside tmux (TMUX set, as tmux sets it) the first queries leave out the kitty query, which tmux would show as
# the pane's title. tmux answers itself; tmux says passthrough is on, the terminal outside is asked again
# through it, and the whole picture follows in one passthrough.
TMUX_QUERIES=$'\e[>q\e[16t\e[c'
fs_env TMUX=/tmp/tmux-0/default,1,0
tmux_stub $'on\n'
on_term tmux-on --usepng
settled
sent_after "$TMUX_QUERIES$PASSED_QUERIES"
expect_true "tmux, passthrough on: kitty's pieces in one passthrough" kitty_payload 108 115 passed
expect_file "tmux is asked for the pane's passthrough setting" "$T/tmux-args" $'show-options -pqvA allow-passthrough\n'
# Passthrough off: nothing more is asked, the picture in symbols at once, without passthrough (text needs none).
tmux_stub $'off\n'
on_term tmux-off --usepng
settled
sent_after "$TMUX_QUERIES"
expect_true "tmux, passthrough off: the picture in symbols" symbols_after 256
expect_true "tmux, passthrough off: asked once" test "$REPORT_asked" = 1+0
expect_true "tmux, passthrough off: no wait ($REPORT_ms ms)" test "$REPORT_ms" -lt 700
# A tmux that does not say (older than 3.3, or not found): asked through passthrough, the limit, symbols.
tmux_stub ''
on_term tmux-off --usepng
settled
sent_after "$TMUX_QUERIES$PASSED_QUERIES"
expect_true "tmux that does not say, no answer from outside: the picture in symbols" symbols_after 256
# TMUX unset inside tmux (sudo, env -i): known from XTVERSION, the kitty query asked first as anywhere.
fs_unenv TMUX
tmux_stub $'off\n'
on_term tmux-off --usepng
sent_after "$QUERIES"
expect_true "tmux without TMUX, passthrough off: the picture in symbols" symbols_after 256
# TMUX set in a terminal that answers XTVERSION itself (one started from inside tmux): not tmux, so it is asked
# again, the kitty query too, and draws kitty's picture.
fs_env TMUX=/tmp/tmux-0/default,1,0
rm -f "$T/tmux-args"
on_term kitty --usepng
settled
sent_after "$TMUX_QUERIES$QUERIES"
expect_true "TMUX set, kitty answers for itself: asked twice, the second time the kitty query too" \
  test "$REPORT_asked" = 2+0
expect_true "TMUX set, kitty answers for itself: kitty's pieces" kitty_payload 108 115
expect_true "TMUX set, kitty answers for itself: tmux not asked" test ! -e "$T/tmux-args"
fs_end

fs_begin symbols-colours
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
blank_display
# The colours in the form the terminal shows (a terminal that answers only DA1, as st and alacritty do): each
# case the environment it runs in, then the form expected.
while IFS='|' read -r env colours what; do
  FS_NAME="symbols-colours: $what"
  saved=("${FS_ENV[@]}")
  for kv in $env; do fs_env "$kv"; done
  on_term st --usepng
  settled
  sent_after "$QUERIES"
  expect_true "$what: the picture in symbols, $colours colours" symbols_after "$colours"
  FS_ENV=("${saved[@]}")
done <<'CASES'
TERM=xterm-256color|256|TERM=xterm-256color alone
TERM=xterm-256color COLORTERM=truecolor|direct|COLORTERM=truecolor
TERM=xterm-256color COLORTERM=24bit|direct|COLORTERM=24bit
TERM=xterm-256color COLORTERM=yes|256|COLORTERM of another word
TERM=st-256color|direct|st, known by its TERM
TERM=alacritty|direct|alacritty, known by its TERM
TERM=xterm-256color VTE_VERSION=7006|direct|a VTE terminal
TERM=xterm XTERM_VERSION=XTerm(379)|direct|xterm, by XTERM_VERSION
TERM=xterm-direct|direct|a TERM of direct colour
TERM=screen.xterm-256color STY=4242.pts-0.host COLORTERM=truecolor|256|GNU screen, whatever the terminal outside says
TERM=linux|16|the Linux console
CASES
FS_NAME=symbols-colours
# Forced, nothing is asked; to a pipe too, the picture goes out as symbols, moved up by the rows begun.
on_term xterm --usepng --picture=symbols
expect_true "--picture=symbols asks nothing" test "$REPORT_asked" = 0+0
sent_after ""
expect_true "--picture=symbols on a terminal: the symbols" symbols_after 256
fs_run_once --usepng --picture=symbols
cp "$OUT" "$T/rest"
expect_true "--picture=symbols to a pipe: the symbols, each row below the last" symbols_after 256
expect_true "--picture=symbols to a pipe: a carriage return before each of the 5 moves down" \
  test "$(grep -o $'\r\e\\[1B' "$T/rest" | wc -l)" = 5
# The order of auto: iTerm2's images where the terminal is one that draws them, ahead of symbols.
fs_env KONSOLE_VERSION=221203
on_term st --usepng
sent_after "$QUERIES"
expect_true "a terminal known to draw iTerm2's images: its sequence, not symbols" \
  sh -c "grep -qF ']1337;File=inline=1;' '$T/rest'"
fs_unenv KONSOLE_VERSION
# One thread: chafa starts no worker (no clone of a thread in the whole run).
fs_in_root /usr/bin/strace -f -qq -e trace=execve,clone,clone3 -o "$T/clones" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" \
  --usepng --picture=symbols </dev/null >"$T/rest" 2>/dev/null
expect_true "--picture=symbols under strace: the symbols" symbols_after 256
expect_true "strace followed the run" grep -q 'execve(.*fluffyscan' "$T/clones"
expect_true "no thread started: $(grep -c CLONE_THREAD "$T/clones") clones of a thread" \
  sh -c "! grep -q CLONE_THREAD '$T/clones'"
fs_end

# holds FILE TEXT: FILE holds TEXT.
holds() { grep -qF -- "$2" "$1"; }

fs_begin rows-on-screen
fs_colors "$DEFAULT_COLORS"
fs_osrelease $'ID=arch\n'
long=$(printf 'wrapping%.0s' 1 2 3 4 5 6 7 8)
fs_conf "println * $long"
blank_display
# At 40 columns the first row (15 + 64 columns) wraps onto a second line: the picture goes up 14 lines to the
# first, and the symbols' second row goes on the second display row, below the wrapped line.
on_term st --size '24;40' --pixels '360;456' --usepng
settled
sent_after "$QUERIES"
expect_true "40 columns, the first row wrapped: symbols up 14 lines, the second row 2 lines down" \
  symbols_after 256 14 6 2,1,1,1,1
on_term vt340 --size '24;40' --pixels '360;456' --usepng
sent_after "$QUERIES"
expect_true "40 columns, the first row wrapped: sixel from 14 lines up" holds "$T/rest" $'\e7\e[14A\eP0;1;0q\"1;1;108;115'
# A row of exactly the width stays on its line: 15 + 25 columns at 40.
fs_conf "println * $(printf '%25s' | tr ' ' x)"
blank_display
on_term st --size '24;40' --pixels '360;456' --usepng
sent_after "$QUERIES"
expect_true "a row of exactly 40 columns takes one line" symbols_after 256 13
# Wide characters take two columns: 15 + 2 x 13 = 41 wraps.
fs_conf "println * $(printf '漢%.0s' 1 2 3 4 5 6 7 8 9 10 11 12 13)"
blank_display
on_term st --size '24;40' --pixels '360;456' --usepng
sent_after "$QUERIES"
expect_true "a row of 13 wide characters at 40 columns takes two lines" symbols_after 256 14 6 2,1,1,1,1
# To a pipe nothing is counted: the move up by the rows begun, as always.
fs_run_once --usepng --picture=symbols
expect_true "to a pipe: the move up by the rows begun" holds "$OUT" $'\e7\e[13A\e[0m'
# A display taller than the screen: the picture is drawn once the logo area's rows are all out, while they
# are on the screen, before the rows below them.
fs_conf "$(for i in $(seq 30); do echo "println * item$i"; done)"
on_term vt340 --size '20;100' --usepng
sent_after "$QUERIES"
expect_true "30 rows on a screen of 20: the picture follows row 13, before row 14" \
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); i = d.index(b"\x1b7\x1b[13A\x1bP0;1;0q"); j = d.index(b"\x1b8", i); assert d.index(b"item13") < i and d.index(b"item14") > j' "$T/rest"
# A screen shorter than the logo area: its first rows have scrolled away before the area ends, so the art is
# drawn on the rows still on the screen (the last 9 of 13: the art's rows 5 to 8), the text beside untouched.
fs_conf 'println * a'
on_term st --size '10;100' --usepng
sent_after "$QUERIES"
python3 - "$T/rest" "$T/art-rows" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
i = d.index(b"\x1b7")
open(sys.argv[2], "wb").write(d[i:])
PY
expect_file "a screen of 10 rows: the art on its rows still on the screen" "$T/art-rows" \
  $'\e7\e[9A  /  ???  \\  \e[1B (  |   |  ) \e[1B  \\_|___|_/  \e[1B\e8'
fs_end

fs_verdict $?
