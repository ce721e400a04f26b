#!/usr/bin/python3
"""Prints, as one JSON object, what GTK 3's own Gtk.Settings holds for the four settings the appearance
keywords show (gtk-theme-name, gtk-icon-theme-name, gtk-font-name, gtk-cursor-theme-name), on $DISPLAY, and
gtk-double-click-time, by which a test tells which XSETTINGS manager's settings GTK took."""
import json

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

settings = Gtk.Settings.get_default()
print(json.dumps({key: settings.get_property(key) for key in
                  ("gtk-theme-name", "gtk-icon-theme-name", "gtk-font-name", "gtk-cursor-theme-name",
                   "gtk-double-click-time")}))
