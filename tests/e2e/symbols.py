#!/usr/bin/env python3
"""Checks a picture drawn with text: what a run sent after its display's last row.

usage: symbols.py FILE UP COLOURS ROWS [DOWNS]

FILE holds the run's output from the display's end on: ESC 7, the move up by UP lines (none when UP is 0), ROWS
rows of 12 cells each, every row after the first preceded by a carriage return and a move down (DOWNS: the
moves' line counts, comma-separated, each 1 when not given), then ESC 8 and nothing more. COLOURS is the form of
every colour: direct (38;2 and 48;2), 256 (38;5 and 48;5) or 16 (30-37 and 40-47, bold for bright, the
Linux console's blocks only). The picture has more than one colour. Prints what is wrong; exit 1 then.
"""
import re
import sys

path, up, colours, rows = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
downs = [int(d) for d in sys.argv[5].split(",")] if len(sys.argv) > 5 and sys.argv[5] else [1] * (rows - 1)
data = open(path, "rb").read()
start = b"\x1b7" + (b"\x1b[%dA" % up if up else b"")


def fail(why):
    print(why)
    sys.exit(1)


if not data.startswith(start):
    fail(f"does not begin with ESC 7 and the move up by {up}: {data[:16]!r}")
if not data.endswith(b"\x1b8"):
    fail("does not end with ESC 8")
body = data[len(start) : -2]
# The fake terminal takes the carriage returns out of what it saw.
parts = re.split(rb"\r?\x1b\[(\d+)B", body)
cells, moves = parts[0::2], [int(m) for m in parts[1::2]]
if len(cells) != rows:
    fail(f"{len(cells)} rows, not {rows}")
if moves != downs:
    fail(f"moves down {moves}, not {downs}")
allowed = set(" ▀▄▌▐█") if colours == "16" else {" "} | {chr(c) for c in range(0x2580, 0x25A0)}
seen = set()
for n, row in enumerate(cells):
    text = row.decode("utf-8")
    params = re.findall(r"\x1b\[([0-9;]*)m", text)
    shown = re.sub(r"\x1b\[[0-9;]*m", "", text)
    if "\x1b" in shown:
        fail(f"row {n}: an escape other than colours: {shown!r}")
    if len(shown) != 12:
        fail(f"row {n}: {len(shown)} cells, not 12: {shown!r}")
    if set(shown) - allowed:
        fail(f"row {n}: characters {''.join(sorted(set(shown) - allowed))!r} not allowed for {colours}")
    if not text.startswith("\x1b[0m") or not text.endswith("\x1b[0m"):
        fail(f"row {n}: does not begin and end with the attributes reset")
    for p in params:
        fields = p.split(";") if p else ["0"]
        i = 0
        while i < len(fields):
            f = fields[i]
            if f in ("38", "48"):
                form = fields[i + 1]
                if (colours, form) not in (("direct", "2"), ("256", "5")):
                    fail(f"row {n}: colour {p!r} not in the {colours} form")
                size = 5 if form == "2" else 3
                seen.add(tuple(fields[i : i + size]))
                i += size
                continue
            if colours == "16" and re.fullmatch(r"3[0-7]|4[0-7]", f):
                seen.add(f)
            elif f not in ("0", "1", "7", "22", "27", "39", "49"):
                fail(f"row {n}: attribute {f!r} in {p!r}")
            i += 1
if len(seen) < 2:
    fail(f"not a picture in colour: {len(seen)} colours")
