#!/usr/bin/env python3
"""Compares the display's text column of two screenshots of one terminal, pixel for pixel.

usage: sametext.py SHOT_A COLUMN_A SHOT_B COLUMN_B CELL ORIGIN COLS ROWS [FIRST_ROW]

SHOT_A and SHOT_B are binary PPMs of the same terminal; the text of the first ROWS rows, from COLUMN_A in the
first and COLUMN_B in the second (from 0) to the right edge of COLS columns, must be the same pixels: the
picture next to it changes nothing of it. FIRST_ROW (0) is the first row compared. CELL is "WxH" and ORIGIN "X,Y" in pixels (inspect.py's cell line).
Prints the first differing row; exit 1 then.
"""
import re
import sys


def read_ppm(path):
    data = open(path, "rb").read()
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    return int(m.group(1)), int(m.group(2)), data[m.end() :]


a, ca, b, cb = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
cw, ch = (float(v) for v in sys.argv[5].split("x"))
ox, oy = (float(v) for v in sys.argv[6].split(","))
cols, rows = int(sys.argv[7]), int(sys.argv[8])
first = int(sys.argv[9]) if len(sys.argv) > 9 else 0
(wa, ha, pa), (wb, hb, pb) = read_ppm(a), read_ppm(b)
if (wa, ha) != (wb, hb):
    sys.exit(f"the shots differ in size: {wa}x{ha}, {wb}x{hb}")
cells = cols - max(ca, cb)
for r in range(first, rows):
    for y in range(int(round(oy + r * ch)), int(round(oy + (r + 1) * ch))):
        xa, xb = int(round(ox + ca * cw)), int(round(ox + cb * cw))
        n = int(round(cells * cw))
        ra, rb = pa[(y * wa + xa) * 3 : (y * wa + xa + n) * 3], pb[(y * wb + xb) * 3 : (y * wb + xb + n) * 3]
        if ra != rb:
            x = next(i for i in range(0, len(ra), 3) if ra[i : i + 3] != rb[i : i + 3]) // 3
            print(f"row {r} differs, first in its text's cell {int(x // cw)} (pixel row {y})")
            sys.exit(1)
