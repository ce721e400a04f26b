#!/usr/bin/python3
"""Writes the seeds of the picture_file fuzz target into OUTDIR: small pictures of every kind the program
decodes, made by the real tools (ImageMagick's convert, cwebp, exiftool), and the first halves of some.

usage: picture_file.py OUTDIR
"""
import os
import subprocess
import sys

# Each seed: its name and the command that makes it from the 32 x 24 source picture.
SEEDS = {
    "rgb.png": ["convert", "{src}", "PNG24:{out}"],
    "16-bit.png": ["convert", "{src}", "-depth", "16", "PNG48:{out}"],
    "palette.png": ["convert", "{src}", "PNG8:{out}"],
    "interlaced.png": ["convert", "{src}", "-interlace", "PNG", "{out}"],
    "grey-alpha.png": ["convert", "{src}", "-colorspace", "Gray", "-alpha", "set", "-channel", "A", "-evaluate",
                       "set", "50%", "{out}"],
    "baseline.jpg": ["convert", "{src}", "{out}"],
    "progressive.jpg": ["convert", "{src}", "-interlace", "JPEG", "{out}"],
    "cmyk.jpg": ["convert", "{src}", "-colorspace", "CMYK", "{out}"],
    "interlaced.gif": ["convert", "{src}", "-interlace", "GIF", "{out}"],
    "lossy.webp": ["cwebp", "-quiet", "{src}", "-o", "{out}"],
    "lossless.webp": ["cwebp", "-quiet", "-lossless", "{src}", "-o", "{out}"],
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    src = os.path.join(out, "source.png")
    subprocess.run(["convert", "-size", "32x24", "plasma:fractal", "-depth", "8", src], check=True)
    for name, command in SEEDS.items():
        path = os.path.join(out, name)
        subprocess.run([a.format(src=src, out=path) for a in command], check=True)
    turned = os.path.join(out, "turned.jpg")
    if os.path.exists(turned):
        os.remove(turned)  # exiftool writes no file that is there
    subprocess.run(["exiftool", "-q", "-n", "-Orientation=6", "-o", turned, os.path.join(out, "baseline.jpg")],
                   check=True)
    for name in ("rgb.png", "baseline.jpg", "lossy.webp"):
        data = open(os.path.join(out, name), "rb").read()
        with open(os.path.join(out, "half-" + name), "wb") as f:
            f.write(data[: len(data) // 2])
    os.remove(src)


if __name__ == "__main__":
    main()
