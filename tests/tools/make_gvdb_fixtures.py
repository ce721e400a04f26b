#!/usr/bin/python3
"""Writes GVDB files made by GLib's own tools into OUTDIR, for the unit tests of the GVDB and dconf readers:
dconf databases made by `dconf compile` (user: strings, a number, a boolean and a list of strings; site: strings and a lock; other: a key
of another folder) and compiled schemas made by `glib-compile-schemas` from a small interface schema with
an override that gives two desktops defaults of their own (schemas/gschemas.compiled).

usage: make_gvdb_fixtures.py OUTDIR
"""
import os
import subprocess
import sys
import tempfile

INTERFACE = "[org/gnome/desktop/interface]\n"
DATABASES = {
    "user": {"00": INTERFACE + "gtk-theme='Yaru-dark'\nicon-theme='Yaru'\nfont-name='Ubuntu 11'\n"
                               "cursor-theme=uint32 3\nenable-animations=false\n"
                               "[org/gnome/terminal/legacy/profiles:]\nlist=['u0', 'u1']\n"},
    "site": {"00": INTERFACE + "gtk-theme='SiteTheme'\nicon-theme='SiteIcons'\n",
             "locks/theme": "/org/gnome/desktop/interface/gtk-theme\n"},
    "other": {"00": "[org/gnome/desktop/wm/preferences]\ntheme='Adwaita'\n"},
}

SCHEMA = """<schemalist gettext-domain="test">
  <enum id="org.example.Style"><value nick="flat" value="0"/><value nick="round" value="1"/></enum>
  <schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="gtk-theme" type="s"><default>'Adwaita'</default></key>
    <key name="icon-theme" type="s"><default l10n="messages">'Adwaita'</default></key>
    <key name="font-name" type="s"><default>'Cantarell 11'</default></key>
    <key name="cursor-theme" type="s"><default>'Adwaita'</default><choices><choice value="Adwaita"/>
      <choice value="DMZ-White"/><choice value="Yaru"/></choices></key>
    <key name="enable-animations" type="b"><default>true</default></key>
    <key name="cursor-size" type="i"><default>24</default><range min="1" max="128"/></key>
    <key name="style" enum="org.example.Style"><default>'flat'</default></key>
  </schema>
  <schema id="org.gnome.desktop.wm.preferences" path="/org/gnome/desktop/wm/preferences/">
    <key name="theme" type="s"><default>'Adwaita'</default></key>
  </schema>
</schemalist>
"""
OVERRIDE = """[org.gnome.desktop.interface:GNOME]
gtk-theme='GnomeTheme'
cursor-theme='DMZ-White'
cursor-size=32
enable-animations=false
[org.gnome.desktop.interface:ubuntu]
gtk-theme='Yaru'
cursor-theme='Yaru'
"""


def compile_databases(out, databases):
    """Each database of databases (name: {relative path: key file text}) made by dconf compile as out/name."""
    for name, files in databases.items():
        with tempfile.TemporaryDirectory() as keys:
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(keys, rel)), exist_ok=True)
                with open(os.path.join(keys, rel), "w") as f:
                    f.write(text)
            subprocess.run(["dconf", "compile", os.path.join(out, name), keys], check=True)


def compile_schemas(schemas):
    """The interface schema and its override compiled by glib-compile-schemas into schemas/gschemas.compiled."""
    os.makedirs(schemas, exist_ok=True)
    with open(os.path.join(schemas, "test.gschema.xml"), "w") as f:
        f.write(SCHEMA)
    with open(os.path.join(schemas, "10_test.gschema.override"), "w") as f:
        f.write(OVERRIDE)
    subprocess.run(["glib-compile-schemas", "--strict", schemas], check=True)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    compile_databases(out, DATABASES)
    compile_schemas(os.path.join(out, "schemas"))


if __name__ == "__main__":
    main()
