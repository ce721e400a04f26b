#!/usr/bin/python3
"""Writes the seeds of the gvdb fuzz target into OUTDIR: the dconf databases and the compiled schemas (with
defaults of single desktops) the unit tests make with dconf compile and glib-compile-schemas, one database of
values of other types, and this machine's compiled schemas when there are some. No binary file is kept in the
repository.

usage: gvdb.py OUTDIR
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "tools"))
import make_gvdb_fixtures  # noqa: E402

MIXED = {"mixed": {"00": "[org/gnome/desktop/interface]\nscaling-factor=uint32 2\ntext-scaling-factor=1.25\n"
                         "[org/gnome/desktop/wm/preferences]\nbutton-layout='appmenu:close'\n"}}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    make_gvdb_fixtures.compile_databases(out, {**make_gvdb_fixtures.DATABASES, **MIXED})
    with tempfile.TemporaryDirectory() as schemas:
        make_gvdb_fixtures.compile_schemas(schemas)
        shutil.copy(os.path.join(schemas, "gschemas.compiled"), os.path.join(out, "desktops.compiled"))
    system = "/usr/share/glib-2.0/schemas/gschemas.compiled"
    if os.path.exists(system):
        shutil.copy(system, os.path.join(out, "gschemas.compiled"))


if __name__ == "__main__":
    main()
