#!/usr/bin/python3
"""Writes the seeds of the x11property fuzz target into OUTDIR: the GetProperty replies the end-to-end cases'
fake X server (tests/e2e/fakex.py) sends, lying ones included.

usage: x11property.py OUTDIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import fakex  # noqa: E402


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for mode in ("wm", "lie-check", "lie-name"):
        for window, name in ((fakex.ROOT, "_NET_SUPPORTING_WM_CHECK"), (fakex.WM_WINDOW, "_NET_WM_NAME")):
            for order in ("<", ">"):
                c = fakex.Client(None, mode, None)
                c.order = order
                ptype, fmt, value, claimed = c.property(window, c.atom(name), 0)
                padded = value + b"\0" * ((4 - len(value) % 4) % 4)
                c.reply(c.pack("III12x", ptype, 0, claimed), padded, byte1=fmt)
                suffix = "le" if order == "<" else "be"
                with open(os.path.join(out, "%s-%s-%s" % (mode, name.strip("_").lower(), suffix)), "wb") as f:
                    f.write(bytes(c.out))


if __name__ == "__main__":
    main()
