# Picture mode on a terminal: a fake terminal on a pty (tests/e2e/faketerm.py) answers the queries the way
# kitty, xterm -ti vt340, plain xterm and tmux do, or never. Checked: what the program sent (kitty's pieces, the
# sixel header, the art when nothing can be drawn, the time limit when nothing answers), that the terminal's
# settings come back and that no answer is left unread for the shell.
. "$(dirname "$0")/../harness.sh"

IMAGES=$HERE/../../src/images
QUERIES=$'\e_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\e\\\e[>q\e[16t\e[c'
PASSED_QUERIES=$'\ePtmux;\e\e_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\e\e\\\e\e[>q\e\e[16t\e\e[c\e\\'

# on_term MODE [--stdin-null] ARGS...: one run on the fake terminal; $OUT holds what the terminal received with
# the pty's carriage returns taken out, and REPORT_* the fake terminal's findings.
on_term() {
  local mode=$1 flags=()
  shift
  if [ "${1-}" = --stdin-null ]; then
    flags=(--stdin-null)
    shift
  fi
  FS_WRAP=(/usr/bin/python3 "$HERE/faketerm.py" "$mode" "$T/report" "${flags[@]}" --)
  OUT=$T/stdout ERR=$T/stderr BOTH=
  fs_exec "$@" >"$T/raw" 2>"$ERR"
  RC=$?
  FS_WRAP=()
  tr -d '\r' <"$T/raw" >"$OUT"
  REPORT_termios=$(sed -n 's/^termios=//p' "$T/report")
  REPORT_unread=$(sed -n 's/^unread=//p' "$T/report")
  REPORT_ms=$(sed -n 's/^ms=//p' "$T/report")
  REPORT_asked=$(sed -n 's/^asked=//p' "$T/report")
}
# settled: the terminal's settings are as before and nothing it sent is left unread.
settled() {
  expect_true "the terminal's settings come back ($REPORT_termios)" test "$REPORT_termios" = same
  expect_true "no answer left unread ($REPORT_unread bytes)" test "$REPORT_unread" = 0
}
# sent_after PREFIX: the output begins with PREFIX; its rest goes to $T/rest.
sent_after() {
  local n=${#1}
  expect_true "the output begins with the expected queries" test "$(head -c "$n" "$OUT")" = "$1"
  tail -c +$((n + 1)) "$OUT" >"$T/rest"
}
# kitty_payload FILE [PASSED]: $T/rest is the display, ESC 7, the move up, kitty graphics pieces of at most 4096
# Base64 characters (m=1 but the last, the first with the placement), then ESC 8; their text decodes to
# FILE. PASSED: each piece wrapped in tmux's passthrough.
kitty_payload() {
  python3 - "$T/rest" "$1" "${2-}" <<'PY'
import base64, re, sys
rest, want, passed = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3] == "passed"
move = rest.find(b"\x1b7\x1b[13A")
assert move > 0, "no ESC 7 and move up by 13"
body = rest[move + 7 :]
assert body.endswith(b"\x1b8"), "does not end with ESC 8"
body = body[:-2]
if passed:
    # Undo each passthrough: its ESCs doubled inside, ESC \ after it.
    text, i = b"", 0
    while i < len(body):
        assert body.startswith(b"\x1bPtmux;", i), "stray bytes between passthroughs"
        i += 7
        while body[i : i + 2] != b"\x1b\\":
            assert body[i] != 0x1b or body[i + 1] == 0x1b, "an ESC not doubled"
            text += body[i : i + 1]
            i += 2 if body[i] == 0x1b else 1
        i += 2
else:
    text = body
esc = b"\x1b"
seqs = re.findall(re.escape(esc) + rb"_G([^;]*);([A-Za-z0-9+/=]*)" + re.escape(esc) + rb"\\", text)
assert len(b"".join(esc + b"_G" + k + b";" + d + esc + b"\\" for k, d in seqs)) == len(text), "stray bytes"
assert seqs[0][0] == b"a=T,f=100,c=12,r=12,C=1,q=2,m=1", seqs[0][0]
assert all(k == b"q=2,m=1" for k, _ in seqs[1:-1]) and seqs[-1][0] == b"q=2,m=0", "m= keys"
assert all(len(d) <= 4096 for _, d in seqs), "a piece longer than 4096"
assert base64.b64decode(b"".join(d for _, d in seqs)) == want, "payload is not the file"
PY
}

fs_begin kitty
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
on_term kitty --usepng
settled
sent_after "$QUERIES"
expect_true "kitty: the PNG in pieces, placed over 12 x 12 cells" kitty_payload "$IMAGES/arch.png"
expect_true "kitty: no iTerm2 sequence" sh -c "! grep -qF ']1337;' '$OUT'"
expect_stderr ''
# The JPEG picture goes as its PNG twin; answers a byte at a time make no difference.
on_term split --usepng --distro=ubuntu
settled
sent_after "$QUERIES"
expect_true "kitty, answers a byte at a time: the JPEG's PNG twin" kitty_payload "$IMAGES/ubuntu.png"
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

fs_begin art-when-nothing-draws
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
# The display exactly as without --usepng, to a pipe.
fs_run_once
cp "$OUT" "$T/art"
on_term xterm --usepng
settled
sent_after "$QUERIES"
expect_true "plain xterm: the art, as without --usepng" cmp -s "$T/rest" "$T/art"
expect_stderr ''
on_term never --usepng
settled
sent_after "$QUERIES"
expect_true "a terminal that never answers: the art" cmp -s "$T/rest" "$T/art"
expect_true "a terminal that never answers costs the limit, 200 ms, and not much more ($REPORT_ms ms)" \
  test "$REPORT_ms" -ge 200 -a "$REPORT_ms" -lt 2000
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
expect_true "--picture=kitty: kitty's pieces" kitty_payload "$IMAGES/arch.png"
on_term never --usepng --picture=sixel
expect_true "--picture=sixel: the pty's cell size, 9 x 19" sh -c "grep -qF '\"1;1;108;115' '$OUT'"
expect_true "--picture=sixel asks nothing" test "$REPORT_asked" = 0+0
fs_end

fs_begin not-asked
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
# Standard input not the terminal, or TERM=dumb: the iTerm2 sequence as to a pipe, nothing asked.
fs_run_once --usepng
cp "$OUT" "$T/piped"
on_term kitty --stdin-null --usepng
expect_true "standard input elsewhere: nothing asked" test "$REPORT_asked" = 0+0
expect_true "standard input elsewhere: the bytes sent to a pipe" cmp -s "$OUT" "$T/piped"
fs_env TERM=dumb
on_term kitty --usepng
expect_true "TERM=dumb: nothing asked" test "$REPORT_asked" = 0+0
expect_true "TERM=dumb: the bytes sent to a pipe" cmp -s "$OUT" "$T/piped"
fs_end

fs_begin tmux
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
fs_osrelease $'ID=arch\n'
fs_run_once
cp "$OUT" "$T/art"
# tmux answers itself; the terminal outside is asked again through passthrough, and the picture follows it.
on_term tmux-on --usepng
settled
sent_after "$QUERIES$PASSED_QUERIES"
expect_true "tmux, passthrough on: kitty's pieces, each passed through" kitty_payload "$IMAGES/arch.png" passed
# Passthrough off: no answer from outside, the limit, the art.
on_term tmux-off --usepng
settled
sent_after "$QUERIES$PASSED_QUERIES"
expect_true "tmux, passthrough off: the art" cmp -s "$T/rest" "$T/art"
# TMUX set in a terminal that answers XTVERSION itself (one started from inside tmux): not tmux.
fs_env TMUX=/tmp/tmux-0/default,1,0
on_term kitty --usepng
expect_true "TMUX set, kitty answers: asked once" test "$REPORT_asked" = 1+0
fs_end

fs_verdict $?
