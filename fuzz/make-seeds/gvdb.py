#!/usr/bin/python3
"""Writes the seeds of the gvdb fuzz target into OUTDIR: the dconf databases the end-to-end cases make with
dconf compile (a user database; a system one with a lock), and this machine's compiled schemas when there are
some. No binary file is kept in the repository.

usage: gvdb.py OUTDIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

DATABASES = {
    "user": {"00": "[org/gnome/desktop/interface]\ngtk-theme='Yaru-dark'\nicon-theme='Yaru'\n"
                   "font-name='Ubuntu 11'\ncursor-theme='DMZ-Black'\n"},
    "site": {"00": "[org/gnome/desktop/interface]\ngtk-theme='SiteTheme'\nicon-theme='SiteIcons'\n",
             "locks/theme": "/org/gnome/desktop/interface/gtk-theme\n"},
    "mixed": {"00": "[org/gnome/desktop/interface]\nscaling-factor=uint32 2\ntext-scaling-factor=1.25\n"
                    "[org/gnome/desktop/wm/preferences]\nbutton-layout='appmenu:close'\n"},
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, files in DATABASES.items():
        with tempfile.TemporaryDirectory() as keys:
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(keys, rel)), exist_ok=True)
                with open(os.path.join(keys, rel), "w") as f:
                    f.write(text)
            subprocess.run(["dconf", "compile", os.path.join(out, name), keys], check=True)
    schemas = "/usr/share/glib-2.0/schemas/gschemas.compiled"
    if os.path.exists(schemas):
        shutil.copy(schemas, os.path.join(out, "gschemas.compiled"))


if __name__ == "__main__":
    main()
