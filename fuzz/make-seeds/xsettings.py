#!/usr/bin/python3
"""Writes the seeds of the xsettings fuzz target into OUTDIR: the properties the end-to-end cases give their
fake X server (tests/e2e/xsettings.py), in both byte orders.

usage: xsettings.py OUTDIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import xsettings  # noqa: E402

CASES = {
    "gtk": [("Net/ThemeName", "Adwaita-dark"), ("Net/IconThemeName", "Papirus"), ("Gtk/FontName", "Cantarell 11"),
            ("Gtk/CursorThemeName", "Bibata"), ("Net/DoubleClickTime", 400)],
    "empty": [],
    "odd-lengths": [("a", ""), ("Net/ThemeName", "x" * 5), ("Xft/DPI", 98304)],
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, items in CASES.items():
        for big in (False, True):
            with open(os.path.join(out, name + ("-be" if big else "-le")), "wb") as f:
                f.write(xsettings.settings(items, big))


if __name__ == "__main__":
    main()
