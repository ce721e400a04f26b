#!/usr/bin/python3
"""Prints, one line each, the serialised bytes (hex) GLib makes of each value given as a TYPE TEXT pair in
GVariant's text form, for the unit tests of the GVariant reader.

usage: gvariant_bytes.py TYPE TEXT [TYPE TEXT ...]
"""
import sys

from gi.repository import GLib

args = sys.argv[1:]
for kind, text in zip(args[0::2], args[1::2]):
    print(GLib.Variant.parse(GLib.VariantType(kind), text).get_data_as_bytes().get_data().hex())
