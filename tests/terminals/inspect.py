#!/usr/bin/env python3
"""Measures a terminal's screenshot against the text the program's output should leave on the screen.

usage: inspect.py SHOT.ppm OUTPUT COLS ROWS MARKS [--picture] [--area-at=ROW,COLUMN]

SHOT.ppm  the screenshot (binary PPM), the terminal's text area anywhere in it
OUTPUT    the program's output for the same run written to a file: its text, placed as a terminal that
          draws no picture places it, is what each cell of the screen must show
MARKS     "R1,C1,R2,C2": two cells (0-based) that the test painted in solid yellow after the run; their
          corners give the cell size and where the text area starts, whatever the terminal's font metrics
--picture the 12 x 12 cells where the output draws its picture (where its first picture sequence begins, else
          the top left) hold a picture: they are measured, not compared with the text

Prints one "key=value" line per measure:
  cell       cell size and origin in pixels, from the marks
  stray      cells that must be empty but show something (Base64 or text where none belongs), first few listed
  missing    cells that must show a character but are empty
  colour     text cells showing their own colour / text cells with a colour
  area       the picture area's first row and column (from 0)
  picture    pixels of the picture area that are coloured (saturated), and the area's pixel count
  box        the bounding box of what is drawn in the picture area, width x height in pixels
  boxat      where that box begins, in pixels from the area's top left corner
  areatext   cells of the picture area with ink (the art of the fallback lights them; a picture does too)
  text       for each row, the first column of styled text, the rows' text as against the logo (-1: none)
Exits 2 when the marks cannot be found (the run did not finish or the shot is not the terminal).
"""

import re
import sys
import unicodedata

INK = 48  # a channel this far from the background counts as drawn
INK_PIXELS = 2  # pixels of ink that make a cell count as showing something
AREA = 12


def read_ppm(path):
    data = open(path, "rb").read()
    # Header: P6, width, height, maxval, each separated by whitespace, then the raw bytes.
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not fields:
        sys.exit(f"{path}: not a binary PPM")
    width, height = int(fields.group(1)), int(fields.group(2))
    return width, height, data[fields.end() :]


def cell_width(ch):
    if unicodedata.combining(ch):
        return 0
    return 2 if unicodedata.east_asian_width(ch) in "WF" else 1


def render(output, cols, rows):
    """The screen text and each cell's SGR colour after OUTPUT, as a terminal that draws no picture shows it.

    Handles what the program writes: text, line feeds (the tty adds the carriage return), cursor movement,
    save and restore, SGR colours; string sequences (OSC, APC, DCS) draw nothing, but where the first picture
    (an iTerm2, kitty or sixel sequence) begins is returned too."""
    text = [[" "] * cols for _ in range(rows)]
    colour = [[None] * cols for _ in range(rows)]
    wide = [[False] * cols for _ in range(rows)]
    row = col = 0
    saved = (0, 0)
    origin = None
    fg = None
    s = output.decode("utf-8", "replace")
    i = 0

    def scroll():
        for grid, blank in ((text, " "), (colour, None), (wide, False)):
            del grid[0]
            grid.append([blank] * cols)

    while i < len(s):
        c = s[i]
        if c == "\x1b":
            nxt = s[i + 1 : i + 2]
            if nxt == "[":
                m = re.match(r"\x1b\[([0-?]*)[ -/]*([@-~])", s[i:])
                if not m:
                    break
                params, final = m.group(1), m.group(2)
                n = int(params) if params.isdigit() else 1
                if final == "A":
                    row = max(0, row - n)
                elif final == "B":
                    row = min(rows - 1, row + n)
                elif final == "C":
                    col = min(cols - 1, col + n)
                elif final == "D":
                    col = max(0, col - n)
                elif final == "H":
                    parts = (params.split(";") + ["1", "1"])[:2]
                    row, col = (max(0, int(p or 1) - 1) for p in parts)
                elif final == "m":
                    fg = sgr(params, fg)
                i += m.end()
                continue
            if nxt in ("]", "_", "P", "^", "X"):
                if origin is None and re.match(r"\x1b(Ptmux;\x1b\x1b)?(\]1337;File|_G|P[0-9;]*q)", s[i:]):
                    origin = (row, col)
                if s.startswith("\x1bPtmux;", i):
                    # tmux's passthrough: its ESCs doubled inside, the first single ESC \ ends it.
                    j = i + 7
                    while j + 1 < len(s) and s[j : j + 2] != "\x1b\\":
                        j += 2 if s[j : j + 2] == "\x1b\x1b" else 1
                    i = j + 2
                    continue
                # A string sequence: ends with BEL or ST.
                end = re.compile(r"\x07|\x1b\\").search(s, i + 2)
                i = len(s) if not end else end.end()
                continue
            if nxt == "7":
                saved = (row, col)
            elif nxt == "8":
                row, col = saved
            i += 2
            continue
        if c == "\n":
            col = 0
            row += 1
            if row == rows:
                scroll()
                row -= 1
        elif c == "\r":
            col = 0
        elif c >= " ":
            w = cell_width(c)
            if w:
                if col + w > cols:
                    col = 0
                    row += 1
                    if row == rows:
                        scroll()
                        row -= 1
                text[row][col] = c
                colour[row][col] = fg
                if w == 2:
                    wide[row][col] = True
                    if col + 1 < cols:
                        text[row][col + 1] = ""
                        wide[row][col + 1] = True
                col += w
        i += 1
    return text, colour, wide, origin or (0, 0)


def sgr(params, fg):
    if params in ("", "0"):
        return None
    m = re.fullmatch(r"38[:;]2[:;]{1,2}(\d+)[:;](\d+)[:;](\d+)", params)
    if m:
        return tuple(int(v) for v in m.groups())
    return fg


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    picture = "--picture" in sys.argv
    shot, output, cols, rows, marks = args[0], args[1], int(args[2]), int(args[3]), args[4]
    width, height, px = read_ppm(shot)

    def pixel(x, y):
        p = (y * width + x) * 3
        return px[p], px[p + 1], px[p + 2]

    # The marks: solid yellow cells, found as the bounding boxes of their yellow pixels.
    r1, c1, r2, c2 = (int(v) for v in marks.split(","))
    # A byte search finds the candidates; only those that begin a pixel count. The marks are apart in x: the
    # middle between the leftmost and the rightmost yellow pixel parts them.
    pts = [(i // 3 % width, i // 3 // width) for i in
           (m.start() for m in re.finditer(rb"[\xb5-\xff][\xb5-\xff][\x00-\x59]", px)) if i % 3 == 0]
    middle = (min(p[0] for p in pts) + max(p[0] for p in pts)) / 2 if pts else 0
    yellow = [[p for p in pts if p[0] < middle], [p for p in pts if p[0] >= middle]]
    if not yellow[0] or not yellow[1]:
        print("cell=none (the yellow marks are not on the screen)")
        sys.exit(2)
    boxes = []
    for pts in yellow:
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        boxes.append((min(xs), min(ys), max(xs) + 1, max(ys) + 1))
    cw = (boxes[1][0] - boxes[0][0]) / (c2 - c1)
    ch = (boxes[1][1] - boxes[0][1]) / (r2 - r1)
    ox, oy = boxes[0][0] - c1 * cw, boxes[0][1] - r1 * ch
    print(f"cell={cw:g}x{ch:g} origin={ox:g},{oy:g}")

    def box(r, c):
        return int(round(ox + c * cw)), int(round(oy + r * ch)), int(round(ox + (c + 1) * cw)), int(round(oy + (r + 1) * ch))

    # The background: the commonest colour of the text area.
    counts = {}
    for y in range(int(oy), int(oy + rows * ch), 3):
        for x in range(int(ox), int(ox + cols * cw), 3):
            p = pixel(x, y)
            counts[p] = counts.get(p, 0) + 1
    bg = max(counts, key=counts.get)

    def ink_pixels(r, c, shrink=1):
        x0, y0, x1, y1 = box(r, c)
        # One pixel in from the left and right edges: antialiasing may bleed a faint column into the next
        # cell; and the top eighth left out, where some terminals draw the underscore of the row above. The
        # bottom is kept, for the underscore of this row.
        out = []
        for y in range(max(0, y0 + max(1, (y1 - y0) // 8)), min(height, y1)):
            for x in range(max(0, x0 + shrink), min(width, x1 - shrink)):
                p = pixel(x, y)
                if max(abs(p[k] - bg[k]) for k in range(3)) > INK:
                    out.append(p)
        return out

    text, colour, wide, (ar, ac) = render(open(output, "rb").read(), cols, rows)
    # --area-at=R,C: where the picture must be, when the output's own move up does not say (it counts rows, not
    # the lines a wrapped row takes).
    for a in sys.argv:
        if a.startswith("--area-at="):
            ar, ac = (int(v) for v in a.split("=", 1)[1].split(","))
    print(f"area={ar},{ac}")
    # A wide character (the emoji of the default layout) is drawn by whatever font has it, or as a box that
    # may be wider or taller than its two cells: its neighbours are not judged either.
    loose = {(r1, c1), (r2, c2)}
    for r in range(rows):
        for c in range(cols):
            if wide[r][c]:
                loose.update((r + dr, c + dc) for dr in (-1, 0, 1) for dc in (-2, -1, 0, 1, 2))
    stray, missing = [], []
    coloured = shown = 0
    for r in range(rows):
        for c in range(cols):
            if (r, c) in loose or (picture and ar <= r < ar + AREA and ac <= c < ac + AREA):
                continue
            ink = ink_pixels(r, c)
            want = text[r][c]
            if want == " ":
                if len(ink) >= INK_PIXELS:
                    stray.append(f"{r},{c}")
                continue
            if len(ink) < INK_PIXELS:
                missing.append(f"{r},{c}:{want}")
                continue
            if colour[r][c] is not None:
                coloured += 1
                if any(max(abs(p[k] - colour[r][c][k]) for k in range(3)) < 60 for p in ink):
                    shown += 1
    print(f"stray={len(stray)} {' '.join(stray[:8])}")
    print(f"missing={len(missing)} {' '.join(missing[:8])}")
    print(f"colour={shown}/{coloured}")

    # The picture area: saturated pixels are the picture's (the art and the text colours of the area are
    # white, grey or absent there).
    x0, y0, _, _ = box(ar, ac)
    _, _, x1, y1 = box(min(rows, ar + AREA) - 1, min(cols, ac + AREA) - 1)
    sat = 0
    drawn = []
    for y in range(max(0, y0), min(height, y1)):
        for x in range(max(0, x0), min(width, x1)):
            p = pixel(x, y)
            # The box takes every pixel off the flat background, the picture's dark parts too.
            off = max(abs(p[k] - bg[k]) for k in range(3))
            if off > 12:
                drawn.append((x, y))
            if off > INK and max(p) - min(p) > 30:
                sat += 1
    print(f"picture={sat} area={(x1 - x0) * (y1 - y0)}")
    if drawn:
        bw = max(x for x, _ in drawn) - min(x for x, _ in drawn) + 1
        bh = max(y for _, y in drawn) - min(y for _, y in drawn) + 1
        print(f"box={bw}x{bh}")
        print(f"boxat={min(x for x, _ in drawn) - x0},{min(y for _, y in drawn) - y0}")
    else:
        print("box=0x0")
        print("boxat=0,0")
    area_cells = [(r, c) for r in range(ar, min(rows, ar + AREA)) for c in range(ac, min(cols, ac + AREA))]
    lit = sum(1 for r, c in area_cells if len(ink_pixels(r, c)) >= INK_PIXELS)
    want = sum(1 for r, c in area_cells if text[r][c].strip())
    print(f"areatext={lit} want={want}")
    starts = []
    for r in range(rows):
        # The picture area's cells are the picture's, also where the output draws it with coloured text.
        skip = range(ac, ac + AREA) if picture and ar <= r < ar + AREA else ()
        starts.append(next((c for c in range(cols) if colour[r][c] is not None and c not in skip), -1))
    print(f"text={','.join(map(str, starts))}")


if __name__ == "__main__":
    main()
