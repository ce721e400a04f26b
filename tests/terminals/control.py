#!/usr/bin/env python3
"""Writes a known-good picture-mode screen to the terminal: the control that shows the terminal under test
draws the protocol and that the screenshot checks pass for right output.

usage: control.py PROTOCOL DISPLAY PICTURE COPY     PROTOCOL: iterm2, kitty or sixel

DISPLAY  the program's output in picture mode, written to a file: its display is kept, its picture step is
         replaced by one in PROTOCOL, between a cursor save and restore
PICTURE  the PNG to show (8-bit RGBA, not interlaced)
COPY     where the bytes written to the terminal are also kept
Run on the terminal: for sixel it asks the terminal's cell size in pixels (CSI 16 t). Inside tmux (TMUX set)
the picture goes through tmux's passthrough.
"""

import base64
import os
import re
import select
import struct
import sys
import termios
import tty
import zlib

CELLS = 12


def decode_png(data):
    """Width, height and RGBA rows of an 8-bit RGBA PNG without interlacing."""
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, ctype, interlace) != (8, 6, 0):
                sys.exit("control.py: only 8-bit RGBA PNGs without interlacing")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b, c = prev[x], prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def cell_size():
    """The terminal's cell size in pixels (CSI 16 t), or 9 x 19 when it does not say within a second."""
    fd = sys.stdin.fileno()
    old = termios.tcgetattr(fd)
    tty.setraw(fd)
    try:
        os.write(sys.stdout.fileno(), b"\x1b[16t")
        answer = b""
        while not answer.endswith(b"t") and select.select([fd], [], [], 1)[0]:
            answer += os.read(fd, 64)
    finally:
        termios.tcsetattr(fd, termios.TCSADRAIN, old)
    m = re.search(rb"\x1b\[6;(\d+);(\d+)t", answer)
    return (int(m.group(2)), int(m.group(1))) if m else (9, 19)


def sixel(png):
    """The picture scaled to 12 x 12 cells, in a 6 x 6 x 6 colour cube, transparent pixels left undrawn."""
    width, height, rows = decode_png(png)
    cw, ch = cell_size()
    w, h = CELLS * cw, CELLS * ch
    level = lambda v: (v * 5 + 127) // 255
    grid = []
    for y in range(h):
        src = rows[y * height // h]
        line = []
        for x in range(w):
            p = x * width // w * 4
            line.append(None if src[p + 3] < 128 else level(src[p]) * 36 + level(src[p + 1]) * 6 + level(src[p + 2]))
        grid.append(line)
    out = [f'\x1bP0;1;0q"1;1;{w};{h}']
    for i in range(216):
        r, g, b = i // 36, i // 6 % 6, i % 6
        out.append(f"#{i};2;{r * 20};{g * 20};{b * 20}")
    for band in range(0, h, 6):
        colours = sorted({v for y in range(band, min(band + 6, h)) for v in grid[y] if v is not None})
        for n, colour in enumerate(colours):
            chars = []
            for x in range(w):
                bits = sum(1 << k for k in range(6) if band + k < h and grid[band + k][x] == colour)
                chars.append(chr(63 + bits))
            out.append(f"#{colour}" + re.sub(r"(.)\1{3,}", lambda m: f"!{len(m.group(0))}{m.group(1)}", "".join(chars)))
            out.append("$" if n + 1 < len(colours) else "")
        out.append("-")
    out.append("\x1b\\")
    return "".join(out).encode()


def main():
    protocol, display, pngfile, copy = sys.argv[1:5]
    output, png = open(display, "rb").read(), open(pngfile, "rb").read()
    # The display ends where the picture step moves the cursor up over it.
    m = re.search(rb"(\x1b7)?\x1b\[(\d+)A(\x1b\]1337|\x1b_G|\x1bP)", output)
    if not m:
        sys.exit("control.py: no picture step in the program's output")
    step = output[: m.start()] + b"\x1b7\x1b[" + m.group(2) + b"A"
    sequence = b""
    b64 = base64.b64encode(png)
    if protocol == "iterm2":
        sequence = b"\x1b]1337;File=inline=1;size=%d;width=12;height=12:%s\a" % (len(png), b64)
    elif protocol == "kitty":
        chunks = [b64[i : i + 4096] for i in range(0, len(b64), 4096)]
        for i, chunk in enumerate(chunks):
            more = int(i + 1 < len(chunks))
            keys = b"a=T,f=100,c=12,r=12,C=1,q=2,m=%d" % more if i == 0 else b"m=%d" % more
            sequence += b"\x1b_G" + keys + b";" + chunk + b"\x1b\\"
    elif protocol == "sixel":
        sequence = sixel(png)
    else:
        sys.exit(f"control.py: no such protocol: {protocol}")
    if os.environ.get("TMUX"):
        # Inside tmux: through its passthrough to the terminal outside, every ESC doubled.
        sequence = b"\x1bPtmux;" + sequence.replace(b"\x1b", b"\x1b\x1b") + b"\x1b\\"
    step += sequence + b"\x1b8"
    open(copy, "wb").write(step)
    os.write(sys.stdout.fileno(), step)


if __name__ == "__main__":
    main()
