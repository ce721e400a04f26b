# Picture mode on a terminal that never answers (a pty whose other end reads but never writes, as behind a
# dead link): the run ends at the probe's time limit and draws the picture with text, which needs no answer:
# the display with its blank logo area, then the symbols; nothing but the queries goes before it.
. "$(dirname "$0")/../harness.sh"

fs_begin silent-terminal
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_run_once --usepng --distro=arch
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(d[: d.index(b"\x1b7")])' \
  "$OUT" "$T/blank"
# on_silent_tty OUTPUT ARGS...: the run on a silent pty; prints the milliseconds from its first write (the
# queries, in picture mode) to its end.
on_silent_tty() {
  local out=$1
  shift
  python3 "$HERE/silent-pty.py" "$out" "${FS_NS[@]}" "$T" /bin/bash "$HERE/ns-exec.sh" "$T" "$BIN" \
    /usr/bin/env -i "${FS_ENV[@]}" "$BIN" "$@"
}
# The probe's wait is what picture mode adds to the same run without it, on the same silent terminal.
base=$(on_silent_tty "$T/tty-plain" --distro=arch)
ms=$(on_silent_tty "$T/tty" --usepng --distro=arch)
RC=$?
expect_rc 0
expect_true "the probe waits its limit, 1 s, and not much more (${ms:-?} ms, ${base:-?} ms without picture mode)" \
  test "${ms:-0}" -ge 1000 -a "$((${ms:-99999} - ${base:-0}))" -lt 1800
# The terminal's line discipline turns each line feed into CR LF; the queries come first, in one piece.
python3 - "$T/tty" "$T/shown" "$T/queries" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read().replace(b"\r\n", b"\n")
m = re.match(rb"(?:\x1b(?:_[^\x1b]*\x1b\\|\[[0-?]*[ -/]*[@-~]))*", data)
open(sys.argv[3], "wb").write(m.group(0))
open(sys.argv[2], "wb").write(data[m.end():])
PY
n=$(stat -c %s "$T/blank")
expect_true "what the terminal shows: the display with its logo area blank" cmp -s -n "$n" "$T/shown" "$T/blank"
tail -c +$((n + 1)) "$T/shown" >"$T/picture"
expect_true "then the picture in symbols, 256 colours" python3 "$HERE/symbols.py" "$T/picture" 13 256 6
expect_true "the queries end with the primary device attributes (ESC [ c)" \
  grep -q $'\x1b\\[c$' "$T/queries"
fs_end
