# Runs on the fake terminal of faketerm.py, for the picture-mode cases: sourced after harness.sh.

# on_term MODE [FAKETERM-OPTION...] ARGS...: one run on the fake terminal (its options: --stdin-null, --no-ctty,
# --background, --delay S, --cell H;W, --pixels X;Y, --size ROWS;COLUMNS); $OUT holds what the terminal received
# with the pty's carriage returns taken out, and REPORT_* the fake terminal's findings.
on_term() {
  local mode=$1 flags=()
  shift
  while :; do
    case ${1-} in
      --stdin-null | --no-ctty | --background) flags+=("$1") && shift ;;
      --delay | --cell | --pixels | --size) flags+=("$1" "$2") && shift 2 ;;
      *) break ;;
    esac
  done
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
# drawn_as FILE PROTOCOL WIDTH HEIGHT C1 C2 C3 C4: what FILE (a run's output) draws, decoded as the terminal
# would (faketerm.py --decode), is a PROTOCOL picture of WIDTH x HEIGHT pixels whose quarters have, at their
# middles, the colours C1 to C4 (RRGGBB, in reading order), each channel within 12 of them.
drawn_as() {
  python3 "$HERE/faketerm.py" --decode "$1" >"$T/drawn"
  python3 - "$T/drawn" "${@:2}" <<'PY'
import sys
got = open(sys.argv[1]).read().split()
want = sys.argv[2:]
if got[:3] != want[:3]:
    sys.exit(f"drawn: {' '.join(got)}; wanted {' '.join(want)}")
for g, w in zip(got[3:], want[3:]):
    if any(abs(int(g[i : i + 2], 16) - int(w[i : i + 2], 16)) > 12 for i in (0, 2, 4)) or g[6:] != "ff":
        sys.exit(f"drawn: {' '.join(got)}; wanted {' '.join(want)}")
PY
}
