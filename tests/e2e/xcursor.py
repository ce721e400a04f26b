#!/usr/bin/python3
"""Loads the left_ptr cursor of the X cursor theme "default" through libXcursor, as an X client with no theme
set does (no display is needed). Run under strace, the cursor file it opens names the theme it resolved to."""
import ctypes
import sys

xcursor = ctypes.CDLL("libXcursor.so.1")
xcursor.XcursorLibraryLoadImage.restype = ctypes.c_void_p
xcursor.XcursorLibraryLoadImage.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
sys.exit(0 if xcursor.XcursorLibraryLoadImage(b"left_ptr", b"default", 24) else 1)
