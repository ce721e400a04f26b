#!/usr/bin/env python3
"""Writes an _XSETTINGS_SETTINGS property as an XSETTINGS manager lays it out.

usage: xsettings.py OUT [NAME=VALUE | NAME:=NUMBER]... [--big-endian]

NAME=VALUE is a text setting, NAME:=NUMBER an integer one.
"""
import struct
import sys


def pad(b):
    return b + b"\0" * ((4 - len(b) % 4) % 4)


def settings(items, big=False):
    o = ">" if big else "<"
    body = b""
    for name, value in items:
        n = name.encode()
        if isinstance(value, int):
            body += struct.pack(o + "BxH", 0, len(n)) + pad(n) + struct.pack(o + "Ii", 1, value)
        else:
            v = value.encode()
            body += struct.pack(o + "BxH", 1, len(n)) + pad(n) + struct.pack(o + "II", 1, len(v)) + pad(v)
    return struct.pack(o + "B3xII", 1 if big else 0, 1, len(items)) + body


def main():
    out, args = sys.argv[1], sys.argv[2:]
    big = "--big-endian" in args
    items = []
    for a in args:
        if a.startswith("--"):
            continue
        if ":=" in a:
            name, value = a.split(":=", 1)
            items.append((name, int(value)))
        else:
            name, value = a.split("=", 1)
            items.append((name, value))
    with open(out, "wb") as f:
        f.write(settings(items, big))


if __name__ == "__main__":
    main()
