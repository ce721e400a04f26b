#!/usr/bin/env python3
"""Draws the pictures of picture mode and writes them into src/images/.

  arch.png    456 x 486, 8-bit RGBA: a snowy peak under a night sky, a fluffy cat watching the moon
  ubuntu.jpg  480 x 480 baseline JFIF: a round orange badge with a fluffy cat face
  ubuntu.png  the same drawing as a PNG (8-bit RGB), for terminals that take PNG only (kitty's protocol)

arch.png and ubuntu.jpg have an exact size that the program's tests expect; a padding chunk (PNG) or comment segments
(JPEG) make up the difference. Standard library only, and the same bytes on every run: the drawing uses
only IEEE arithmetic and square roots, the JPEG transform is done in integers.

Usage: tools/make-pictures.py [--out DIR]   (DIR defaults to src/images of this repository)
"""

import argparse
import math
import os
import struct
import sys
import zlib

PNG_SIZE = 142212
PNG_W, PNG_H = 456, 486
JPEG_SIZE = 40534
JPEG_W, JPEG_H = 480, 480

# ---------------------------------------------------------------------------------------------------------
# Drawing: shapes are signed distance functions (negative inside, in pixels); painting one blends a colour
# by the share of each pixel the shape covers, which gives smooth edges without supersampling.


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hexrgb(s):
    return tuple(int(s[i : i + 2], 16) for i in (0, 2, 4))


def smoothstep(e0, e1, v):
    t = clamp((v - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


class Shape:
    def __init__(self, sdf, box):
        self.sdf = sdf
        self.box = box  # x0, y0, x1, y1 enclosing the inside

    def __or__(self, other):
        f, g = self.sdf, other.sdf
        return Shape(lambda x, y: min(f(x, y), g(x, y)), union_box(self.box, other.box))

    def __and__(self, other):
        f, g = self.sdf, other.sdf
        return Shape(lambda x, y: max(f(x, y), g(x, y)), self.box)

    def __sub__(self, other):
        f, g = self.sdf, other.sdf
        return Shape(lambda x, y: max(f(x, y), -g(x, y)), self.box)


def union_box(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.sqrt((x - cx) ** 2 + (y - cy) ** 2) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)

    def sdf(x, y):
        return (math.sqrt(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2) - 1) * m

    return Shape(sdf, (cx - rx, cy - ry, cx + rx, cy + ry))


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.sqrt(max(qx, 0.0) ** 2 + max(qy, 0.0) ** 2)
        return outside + min(max(qx, qy), 0.0) - r

    return Shape(sdf, (x0, y0, x1, y1))


def polygon(pts):
    n = len(pts)
    edges = []
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[i - 1]
        ex, ey = bx - ax, by - ay
        edges.append((ax, ay, ex, ey, ex * ex + ey * ey, by))

    def sdf(x, y):
        d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        inside = False
        for ax, ay, ex, ey, ee, by in edges:
            wx, wy = x - ax, y - ay
            h = clamp((wx * ex + wy * ey) / ee)
            px, py = wx - ex * h, wy - ey * h
            dd = px * px + py * py
            if dd < d:
                d = dd
            c1, c2, c3 = y >= ay, y < by, ex * wy > ey * wx
            if (c1 and c2 and c3) or not (c1 or c2 or c3):
                inside = not inside
        return -math.sqrt(d) if inside else math.sqrt(d)

    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return Shape(sdf, (min(xs), min(ys), max(xs), max(ys)))


def capsule(ax, ay, bx, by, r):
    ex, ey = bx - ax, by - ay
    ee = ex * ex + ey * ey

    def sdf(x, y):
        wx, wy = x - ax, y - ay
        h = clamp((wx * ex + wy * ey) / ee)
        return math.sqrt((wx - ex * h) ** 2 + (wy - ey * h) ** 2) - r

    return Shape(sdf, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))


def stroke(pts, r):
    shape = capsule(*pts[0], *pts[1], r)
    for a, b in zip(pts[1:], pts[2:]):
        shape = shape | capsule(*a, *b, r)
    return shape


def quad_bezier(p0, p1, p2, steps=12):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append(tuple(u * u * a + 2 * u * t * b + t * t * c for a, b, c in zip(p0, p1, p2)))
    return out


def fluff(cx, cy, rx, ry, puffs, puff_r):
    """An ellipse with a ring of small puffs around its edge: fur, or a cloud."""
    shape = ellipse(cx, cy, rx, ry)
    for i in range(puffs):
        # Points on the ellipse from a rational parametrisation, so no trigonometry is needed.
        s = 2 * i / puffs - 1  # -1 .. 1 over half the ellipse
        for side in (1, -1):
            px = cx + rx * (1 - s * s) / (1 + s * s) * side
            py = cy + ry * 2 * s / (1 + s * s)
            shape = shape | circle(px, py, puff_r)
    return shape


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def shade(self, colour_at):
        for y in range(self.h):
            for x in range(self.w):
                self.px[y * self.w + x] = list(colour_at(x + 0.5, y + 0.5))

    def paint(self, shape, colour, opacity=1.0, soft=1.0):
        """Blends colour (an RGB triple, or a function of x and y) where shape lies; soft widens the edge."""
        x0, y0, x1, y1 = shape.box
        pad = soft + 1
        xa, xb = max(0, int(x0 - pad)), min(self.w, int(x1 + pad) + 1)
        ya, yb = max(0, int(y0 - pad)), min(self.h, int(y1 + pad) + 1)
        sdf, w, px = shape.sdf, self.w, self.px
        fixed = None if callable(colour) else colour
        for y in range(ya, yb):
            cy = y + 0.5
            for x in range(xa, xb):
                cx = x + 0.5
                cover = 0.5 - sdf(cx, cy) / soft
                if cover <= 0:
                    continue
                a = opacity if cover >= 1 else cover * opacity
                c = fixed or colour(cx, cy)
                p = px[y * w + x]
                p[0] += (c[0] - p[0]) * a
                p[1] += (c[1] - p[1]) * a
                p[2] += (c[2] - p[2]) * a

    def rgb_bytes(self):
        out = bytearray()
        for p in self.px:
            for v in p:
                out.append(int(clamp(v, 0, 255) + 0.5))
        return out


def lcg(seed):
    """A small fixed random sequence in [0, 1), so the stars land in the same places on every run."""
    state = seed
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield state / 0x80000000


# ---------------------------------------------------------------------------------------------------------
# The PNG: a peak at night.


def draw_peak():
    w, h = PNG_W, PNG_H
    card = rounded_rect(6, 6, w - 6, h - 6, 54)
    top, mid, low = hexrgb("141a45"), hexrgb("4a3a8c"), hexrgb("f29e7a")

    def sky(x, y):
        t = y / h
        c = mix(top, mid, smoothstep(0.0, 0.55, t)) if t < 0.55 else mix(mid, low, smoothstep(0.55, 0.82, t))
        # A faint glow around the moon.
        d = math.sqrt((x - 330) ** 2 + (y - 104) ** 2)
        return mix(c, hexrgb("b7a6e8"), 0.35 * (1 - smoothstep(40, 150, d)))

    cv = Canvas(w, h, (0, 0, 0))
    cv.shade(sky)

    rnd = lcg(20261221)
    for _ in range(46):
        sx, sy, sr, sb = next(rnd) * w, 20 + next(rnd) * 240, 0.7 + next(rnd) * 1.3, 0.45 + next(rnd) * 0.55
        if math.sqrt((sx - 330) ** 2 + (sy - 104) ** 2) < 70:
            continue
        cv.paint(circle(sx, sy, sr), (255, 250, 235), opacity=sb)
    for sx, sy in ((96, 84), (206, 52), (400, 230)):  # a few brighter sparkles
        cv.paint(polygon([(sx, sy - 9), (sx + 2, sy - 2), (sx + 9, sy), (sx + 2, sy + 2), (sx, sy + 9),
                          (sx - 2, sy + 2), (sx - 9, sy), (sx - 2, sy - 2)]), (255, 248, 220))

    # The crescent moon.
    cv.paint(circle(330, 104, 40) - circle(350, 88, 36), hexrgb("fff1c1"))

    # A far range, then the peak with a lit face, a shaded face and a snow cap.
    far = polygon([(-10, 350), (40, 292), (78, 318), (126, 262), (170, 318), (300, 300), (352, 250), (396, 290),
                   (430, 270), (470, 320), (470, 500), (-10, 500)])
    cv.paint(far, lambda x, y: mix(hexrgb("5b4a93"), hexrgb("3b3470"), smoothstep(250, 420, y)))
    peak = (226, 96)
    base_l, base_r = (18, 440), (446, 440)
    ridge = (248, 440)
    lit, shaded = polygon([peak, base_r, ridge]), polygon([peak, ridge, base_l])
    cv.paint(lit, lambda x, y: mix(hexrgb("4d5fa6"), hexrgb("2e3a74"), smoothstep(96, 440, y)))
    cv.paint(shaded, lambda x, y: mix(hexrgb("2d3470"), hexrgb("1c2150"), smoothstep(96, 440, y)))
    snow = polygon([peak, (280, 176), (262, 170), (250, 188), (236, 176), (228, 196), (214, 180), (196, 192),
                    (184, 168)])
    cv.paint(snow & lit, hexrgb("f4f6ff"))
    cv.paint(snow & shaded, hexrgb("c9cfee"))

    # A soft cloud drifting across the slopes.
    cloud = fluff(104, 226, 58, 13, 7, 14) | fluff(154, 234, 40, 10, 6, 11)
    cv.paint(cloud, lambda x, y: mix(hexrgb("ffe9f0"), hexrgb("d9b8d6"), smoothstep(212, 248, y)), opacity=0.92)
    cloud2 = fluff(372, 330, 48, 10, 6, 12)
    cv.paint(cloud2, lambda x, y: mix(hexrgb("ffd9c9"), hexrgb("c99bb8"), smoothstep(318, 344, y)), opacity=0.85)

    # The hill in front.
    hill = circle(150, 900, 500) | circle(470, 780, 370)
    cv.paint(hill, lambda x, y: mix(hexrgb("1d1f4a"), hexrgb("0f1030"), smoothstep(400, 486, y)))

    # The cat, from behind, on the hill looking up at the moon: fluffy body, head, ears, a curled tail.
    ink = hexrgb("07081c")
    body = fluff(112, 386, 36, 34, 12, 6)
    head = fluff(124, 330, 24, 21, 9, 4.5)
    ears = polygon([(104, 322), (106, 290), (124, 312)]) | polygon([(128, 312), (146, 292), (146, 324)])
    tail = stroke(quad_bezier((140, 412), (196, 420), (178, 366)), 7)
    cat = body | head | ears | tail
    cv.paint(cat, hexrgb("a493e0"), opacity=0.55, soft=5)  # moonlight on the fur's edge
    cv.paint(cat, ink)

    alpha = bytearray()
    for y in range(h):
        for x in range(w):
            alpha.append(int(clamp(0.5 - card.sdf(x + 0.5, y + 0.5)) * 255 + 0.5))
    return cv.rgb_bytes(), alpha


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def png_rows(rgba, w, h, bpp=4):
    """Filters every row with the filter that leaves the smallest sum of magnitudes (the usual heuristic)."""
    stride = w * bpp
    out = bytearray()
    prev = bytes(stride)
    for y in range(h):
        row = rgba[y * stride : (y + 1) * stride]
        left = bytes(bpp) + row[:-bpp]
        upleft = bytes(bpp) + prev[:-bpp]
        candidates = [
            bytes(row),
            bytes((r - a) & 255 for r, a in zip(row, left)),
            bytes((r - b) & 255 for r, b in zip(row, prev)),
            bytes((r - ((a + b) >> 1)) & 255 for r, a, b in zip(row, left, prev)),
            bytes((r - paeth(a, b, c)) & 255 for r, a, b, c in zip(row, left, prev, upleft)),
        ]
        costs = [sum(v if v < 128 else 256 - v for v in cand) for cand in candidates]
        best = costs.index(min(costs))
        out.append(best)
        out += candidates[best]
        prev = row
    return bytes(out)


def make_png():
    rgb, alpha = draw_peak()
    rgba = bytearray(PNG_W * PNG_H * 4)
    rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4] = rgb[0::3], rgb[1::3], rgb[2::3], alpha
    idat = zlib.compress(png_rows(rgba, PNG_W, PNG_H), 9)
    head = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", PNG_W, PNG_H, 8, 6, 0, 0, 0))
    text = png_chunk(b"tEXt", b"Comment\0fluffyscan picture, drawn by tools/make-pictures.py")
    tail = png_chunk(b"IDAT", idat)
    end = png_chunk(b"IEND", b"")
    # "fsPd" is a private ancillary chunk (lower-case first two letters) that viewers skip: it carries the
    # zero bytes that bring the file to its exact size.
    pad = PNG_SIZE - len(head) - len(text) - len(tail) - len(end) - 12
    if pad < 0:
        sys.exit(f"make-pictures: the PNG drawing compresses to {-pad} bytes more than fit")
    out = head + text + tail + png_chunk(b"fsPd", bytes(pad)) + end
    assert len(out) == PNG_SIZE
    return out, len(idat)


# ---------------------------------------------------------------------------------------------------------
# The JPEG: a badge with a cat face. A baseline encoder: 4:4:4 YCbCr, the example quantisation and Huffman
# tables of the JPEG standard (Annex K), a fixed-point 8x8 DCT.


def draw_badge():
    w, h = JPEG_W, JPEG_H
    cx, cy = w / 2, h / 2

    def backdrop(x, y):
        d = math.sqrt((x - cx) ** 2 + (y - cy) ** 2)
        return mix(hexrgb("6b2a5c"), hexrgb("2e0c28"), smoothstep(120, 340, d))

    cv = Canvas(w, h, (0, 0, 0))
    cv.shade(backdrop)
    cv.paint(circle(cx, cy + 6, 206), (20, 4, 16), opacity=0.45, soft=14)  # shadow under the badge

    def disc(x, y):
        d = math.sqrt((x - cx + 60) ** 2 + (y - cy + 70) ** 2)
        return mix(hexrgb("ffb463"), hexrgb("dd4814"), smoothstep(0, 300, d))

    cv.paint(circle(cx, cy, 200), disc)
    cv.paint(circle(cx, cy, 176) - circle(cx, cy, 164), hexrgb("fff4e6"))

    # The cat: a fluffy head with cheek tufts, pointed ears with pink insides.
    fur, inner, dark = hexrgb("fffaf3"), hexrgb("f7a8b8"), hexrgb("3a1030")
    head = fluff(cx, cy + 22, 92, 74, 11, 12)
    ear_l = polygon([(cx - 96, cy - 12), (cx - 84, cy - 118), (cx - 22, cy - 50)])
    ear_r = polygon([(cx + 96, cy - 12), (cx + 84, cy - 118), (cx + 22, cy - 50)])
    cv.paint(head | ear_l | ear_r, (120, 40, 20), opacity=0.25, soft=6)
    cv.paint(head | ear_l | ear_r, fur)
    cv.paint(polygon([(cx - 80, cy - 30), (cx - 76, cy - 96), (cx - 40, cy - 54)]), inner)
    cv.paint(polygon([(cx + 80, cy - 30), (cx + 76, cy - 96), (cx + 40, cy - 54)]), inner)
    # Eyes with a glint, a nose, a mouth and whiskers.
    for side in (-1, 1):
        ex = cx + side * 38
        cv.paint(ellipse(ex, cy + 8, 13, 18), dark)
        cv.paint(circle(ex + 4, cy + 1, 4.5), (255, 255, 255))
        for dy, tilt in ((0, -6), (12, 2)):
            cv.paint(capsule(cx + side * 60, cy + 40 + dy, cx + side * 128, cy + 34 + dy + tilt, 1.6), dark)
        cv.paint(circle(cx + side * 56, cy + 46, 12), inner, opacity=0.5, soft=8)  # blush
    cv.paint(polygon([(cx - 10, cy + 34), (cx + 10, cy + 34), (cx, cy + 44)]), hexrgb("e2627e"))
    mouth = stroke(quad_bezier((cx - 18, cy + 52), (cx - 9, cy + 60), (cx, cy + 50), 6), 1.8) | stroke(
        quad_bezier((cx, cy + 50), (cx + 9, cy + 60), (cx + 18, cy + 52), 6), 1.8)
    cv.paint(mouth | capsule(cx, cy + 44, cx, cy + 50, 1.8), dark)
    return cv.rgb_bytes()


# Coefficient order: along the anti-diagonals, alternately down-left and up-right.
ZIGZAG = sorted(range(64), key=lambda i: (i // 8 + i % 8, (i // 8) if (i // 8 + i % 8) % 2 else (i % 8)))

LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
          14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
            47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32

DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a"
    "3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495"
    "969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9ea"
    "f1f2f3f4f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728"
    "292a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a9293"
    "9495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9"
    "eaf2f3f4f5f6f7f8f9fa"))

AC_SYMBOLS = {0x00, 0xF0} | {run << 4 | size for run in range(16) for size in range(1, 11)}
for _bits, _vals in (AC_LUMA, AC_CHROMA):
    assert sum(_bits) == len(_vals) == 162 and set(_vals) == AC_SYMBOLS

# The DCT basis scaled by 2**13 and rounded once, so the transform itself is exact integer arithmetic.
DCT_SHIFT = 13
DCT = [[round((math.sqrt(0.5) if u == 0 else 1.0) / 2 * math.cos((2 * x + 1) * u * math.pi / 16) * (1 << DCT_SHIFT))
        for x in range(8)] for u in range(8)]


def scaled_quant(table, quality):
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


def huffman_codes(spec):
    """Code and length for each symbol, assigned in order of length as the standard prescribes."""
    bits, vals = spec
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[vals[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, length):
        self.acc = (self.acc << length) | (value & ((1 << length) - 1))
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 255
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)  # a stuffed zero keeps 0xFF from reading as a marker
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)  # pad with one bits


def fdct(block):
    """Forward DCT of 64 level-shifted samples, in zigzag order and still scaled by 2**(2*DCT_SHIFT)."""
    rows = [[sum(c * v for c, v in zip(basis, block[y * 8 : y * 8 + 8])) for basis in DCT] for y in range(8)]
    coef = [sum(DCT[i // 8][y] * rows[y][i % 8] for y in range(8)) for i in range(64)]
    return [coef[i] for i in ZIGZAG]


def quantise(coef, zz_quant):
    """Divides out the scale and the quantiser, rounding half away from zero."""
    out = []
    for s, q in zip(coef, zz_quant):
        d = q << (2 * DCT_SHIFT)
        v = (2 * abs(s) + d) // (2 * d)
        out.append(v if s >= 0 else -v)
    return out


def magnitude(v):
    size = abs(v).bit_length()
    return size, (v if v >= 0 else v + (1 << size) - 1)


def encode_block(bw, zz, prev_dc, dc_codes, ac_codes):
    size, bits = magnitude(zz[0] - prev_dc)
    bw.put(*dc_codes[size])
    if size:
        bw.put(bits, size)
    run = 0
    for v in zz[1:]:
        if v == 0:
            run += 1
            continue
        while run > 15:
            bw.put(*ac_codes[0xF0])
            run -= 16
        size, bits = magnitude(v)
        bw.put(*ac_codes[run << 4 | size])
        bw.put(bits, size)
        run = 0
    if run:
        bw.put(*ac_codes[0x00])
    return zz[0]


def ycbcr_planes(rgb, w, h):
    """JFIF's colour conversion in 16-bit fixed point, rounded; the level shift by 128 is applied too."""
    planes = ([0] * (w * h), [0] * (w * h), [0] * (w * h))
    half = 1 << 15
    for i in range(w * h):
        r, g, b = rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]
        y = (19595 * r + 38470 * g + 7471 * b + half) >> 16
        cb = (-11056 * r - 21712 * g + 32768 * b + half) >> 16
        cr = (32768 * r - 27440 * g - 5328 * b + half) >> 16
        planes[0][i] = y - 128
        planes[1][i] = max(-128, min(127, cb))
        planes[2][i] = max(-128, min(127, cr))
    return planes


def transform(planes, w, h):
    """The DCT of every block, in scan order: for each 8x8 area, Y, Cb and Cr. Flat areas repeat, so
    equal blocks are transformed once."""
    cache, blocks = {}, []
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            for c in range(3):
                plane = planes[c]
                block = tuple(plane[(by + y) * w + bx + x] for y in range(8) for x in range(8))
                coef = cache.get(block)
                if coef is None:
                    coef = cache[block] = fdct(block)
                blocks.append((c, coef))
    return blocks


def jpeg_scan(blocks, quality):
    quants = (scaled_quant(LUMA_Q, quality), scaled_quant(CHROMA_Q, quality))
    zz_quants = [[q[i] for i in ZIGZAG] for q in quants]
    codes = ((huffman_codes(DC_LUMA), huffman_codes(AC_LUMA)), (huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA)))
    bw = BitWriter()
    prev = [0, 0, 0]
    for c, coef in blocks:
        prev[c] = encode_block(bw, quantise(coef, zz_quants[c > 0]), prev[c], *codes[c > 0])
    bw.flush()
    return quants, bytes(bw.out)


def segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def dht(table_class, table_id, spec):
    bits, vals = spec
    return bytes([table_class << 4 | table_id]) + bytes(bits) + bytes(vals)


def make_badge_png(rgb):
    idat = zlib.compress(png_rows(rgb, JPEG_W, JPEG_H, 3), 9)
    head = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", JPEG_W, JPEG_H, 8, 2, 0, 0, 0))
    text = png_chunk(b"tEXt", b"Comment\0fluffyscan picture, drawn by tools/make-pictures.py")
    return head + text + png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b"")


def make_jpeg(rgb):
    blocks = transform(ycbcr_planes(rgb, JPEG_W, JPEG_H), JPEG_W, JPEG_H)
    app0 = segment(0xE0, b"JFIF\0" + struct.pack(">BBBHHBB", 1, 1, 0, 1, 1, 0, 0))
    comment = segment(0xFE, b"fluffyscan picture, drawn by tools/make-pictures.py")
    # The best quality whose file fits; the rest is filled with comment segments, each of which needs at
    # least its 4-byte header.
    for quality in range(95, 49, -1):
        quants, scan = jpeg_scan(blocks, quality)
        tables = segment(0xDB, b"\x00" + bytes(quants[0][i] for i in ZIGZAG) + b"\x01" +
                         bytes(quants[1][i] for i in ZIGZAG))
        frame = segment(0xC0, struct.pack(">BHHB", 8, JPEG_H, JPEG_W, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
        huff = segment(0xC4, dht(0, 0, DC_LUMA) + dht(1, 0, AC_LUMA) + dht(0, 1, DC_CHROMA) + dht(1, 1, AC_CHROMA))
        sos = segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
        body = tables + frame + huff + sos + scan + b"\xff\xd9"
        pad = JPEG_SIZE - 2 - len(app0) - len(comment) - len(body)
        if pad == 0 or pad >= 4:
            break
    else:
        sys.exit("make-pictures: the JPEG drawing does not fit")
    fill = b""
    while pad:
        n = min(pad, 65537)
        if pad - n in (1, 2, 3):
            n -= 4
        fill += segment(0xFE, bytes(n - 4))
        pad -= n
    out = b"\xff\xd8" + app0 + comment + fill + body
    assert len(out) == JPEG_SIZE
    return out, quality, len(scan)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Draws the pictures of picture mode.")
    parser.add_argument("--out", default=os.path.join(here, "..", "src", "images"), help="output directory")
    out = parser.parse_args().out
    png, idat = make_png()
    with open(os.path.join(out, "arch.png"), "wb") as f:
        f.write(png)
    print(f"arch.png: {PNG_W}x{PNG_H} RGBA, {len(png)} bytes ({idat} of image data)")
    badge = draw_badge()
    jpeg, quality, scan = make_jpeg(badge)
    with open(os.path.join(out, "ubuntu.jpg"), "wb") as f:
        f.write(jpeg)
    print(f"ubuntu.jpg: {JPEG_W}x{JPEG_H}, quality {quality}, {len(jpeg)} bytes ({scan} of scan data)")
    twin = make_badge_png(badge)
    with open(os.path.join(out, "ubuntu.png"), "wb") as f:
        f.write(twin)
    print(f"ubuntu.png: {JPEG_W}x{JPEG_H} RGB, {len(twin)} bytes")


if __name__ == "__main__":
    main()
