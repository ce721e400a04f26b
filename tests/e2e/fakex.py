#!/usr/bin/env python3
"""A fake X server on a Unix socket, for the cases where a real one cannot be made to misbehave.

usage: fakex.py SOCKET MODE [READY]

Listens on SOCKET (a path: the run's /tmp/.X11-unix/XN), answers the connection set-up with one screen, and
then the requests an X client sends to learn the window manager and the XSETTINGS (InternAtom, GetProperty,
GetSelectionOwner, GetInputFocus, QueryExtension); every other request goes unanswered, as one without a
reply does. Touches READY once it listens. Serves one client after another until killed.

MODE:
  wm        a window manager "FakeWM" (_NET_SUPPORTING_WM_CHECK, _NET_WM_NAME) and an XSETTINGS manager whose
            settings are the file SOCKET.xsettings (the property's bytes), when there is one
  lie-check the root's _NET_SUPPORTING_WM_CHECK claims 0x3fffffff items of 32 bits and carries one
  lie-name  the window manager's _NET_WM_NAME claims 16 KiB and carries 4 bytes
  flood     as wm, with 256 KiB of events in front of every reply, and events without end once set up
  storm     events without end once set up, and no reply
  silent    sets the connection up, then reads requests and never answers
"""
import os
import select
import socket
import struct
import sys

ROOT = 0x100
WM_WINDOW = 0x200001
SETTINGS_OWNER = 0x200002
PREDEFINED = {"PRIMARY": 1, "STRING": 31, "WINDOW": 33, "WM_NAME": 39}


class Client:
    def __init__(self, sock, mode, settings):
        self.sock, self.mode, self.settings = sock, mode, settings
        self.inbuf = b""
        self.out = bytearray()
        self.seq = 0
        self.order = "<"
        self.ready = False
        self.atoms = dict(PREDEFINED)
        self.names = {v: k for k, v in self.atoms.items()}

    def atom(self, name, only_if_exists=False):
        if name not in self.atoms:
            if only_if_exists and name not in ("_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "UTF8_STRING",
                                               "_XSETTINGS_S0", "_XSETTINGS_SETTINGS"):
                return 0
            self.atoms[name] = 100 + len(self.atoms)
            self.names[self.atoms[name]] = name
        return self.atoms[name]

    def pack(self, fmt, *values):
        return struct.pack(self.order + fmt, *values)

    def events(self, size):
        # PropertyNotify events on the root window.
        one = self.pack("BBHIIIB15x", 28, 0, self.seq & 0xFFFF, ROOT, 39, 0, 0)
        return one * (size // len(one))

    def reply(self, body24, extra=b"", byte1=0):
        if self.mode in ("silent", "storm"):
            return
        if self.mode == "flood":
            self.out += self.events(256 << 10)
        length = len(extra) // 4
        self.out += self.pack("BBHI", 1, byte1, self.seq & 0xFFFF, length) + body24 + extra

    def setup(self):
        if len(self.inbuf) < 12:
            return False
        self.order = "<" if self.inbuf[0:1] == b"l" else ">"
        _, _, _, n, d = struct.unpack(self.order + "BxHHHH", self.inbuf[:10])
        need = 12 + (n + 3) // 4 * 4 + (d + 3) // 4 * 4
        if len(self.inbuf) < need:
            return False
        self.inbuf = self.inbuf[need:]
        vendor = b"fake"
        formats = self.pack("BBB5x", 24, 32, 32)
        visual = self.pack("IBBHIII4x", 0x21, 4, 8, 256, 0xFF0000, 0xFF00, 0xFF)
        depth = self.pack("BxH4x", 24, 1) + visual
        screen = self.pack("IIIIIHHHHHHIBBBB", ROOT, 0x20, 0xFFFFFF, 0, 0, 640, 480, 169, 127, 1, 1, 0x21, 0, 0,
                           24, 1) + depth
        body = self.pack("IIIIHHBBBBBBBB4x", 1, 0x200000, 0x1FFFFF, 256, len(vendor), 65535, 1, 1, 0, 0, 32, 32, 8,
                         255) + vendor + b"\0" * ((4 - len(vendor) % 4) % 4) + formats + screen
        self.out += self.pack("BxHHH", 1, 11, 0, len(body) // 4) + body
        self.ready = True
        return True

    def property(self, window, prop, type_):
        """(type, format, value, claimed items) of a property."""
        name = self.names.get(prop, "")
        utf8 = self.atom("UTF8_STRING")
        settings_atom = self.atom("_XSETTINGS_SETTINGS")
        if window == ROOT and name == "_NET_SUPPORTING_WM_CHECK":
            value = self.pack("I", WM_WINDOW)
            return 33, 32, value, 0x3FFFFFFF if self.mode == "lie-check" else 1
        if window == WM_WINDOW and name == "_NET_WM_NAME":
            if self.mode == "lie-name":
                return utf8, 8, b"Fake", 16384
            return utf8, 8, b"FakeWM", 6
        if window == SETTINGS_OWNER and name == "_XSETTINGS_SETTINGS" and self.settings is not None:
            return settings_atom, 8, self.settings, len(self.settings)
        return 0, 0, b"", 0

    def request(self):
        if len(self.inbuf) < 4:
            return False
        opcode, data, length = struct.unpack(self.order + "BBH", self.inbuf[:4])
        if len(self.inbuf) < length * 4:
            return False
        req, self.inbuf = self.inbuf[: length * 4], self.inbuf[length * 4:]
        self.seq += 1
        if opcode == 16:  # InternAtom
            (n,) = struct.unpack(self.order + "H", req[4:6])
            name = req[8:8 + n].decode("latin-1")
            self.reply(self.pack("I20x", self.atom(name, data == 1)))
        elif opcode == 20:  # GetProperty
            window, prop, type_, offset, count = struct.unpack(self.order + "IIIII", req[4:24])
            ptype, fmt, value, claimed = self.property(window, prop, type_)
            if ptype != 0 and type_ not in (0, ptype):
                self.reply(self.pack("III12x", ptype, len(value), 0), byte1=fmt)
            else:
                padded = value + b"\0" * ((4 - len(value) % 4) % 4)
                self.reply(self.pack("III12x", ptype, 0, claimed), padded, byte1=fmt)
        elif opcode == 23:  # GetSelectionOwner
            (selection,) = struct.unpack(self.order + "I", req[4:8])
            owner = SETTINGS_OWNER if self.names.get(selection) == "_XSETTINGS_S0" and self.settings is not None else 0
            self.reply(self.pack("I20x", owner))
        elif opcode == 43:  # GetInputFocus
            self.reply(self.pack("II16x", ROOT, self.seq), byte1=1)
        elif opcode == 98:  # QueryExtension: none
            self.reply(self.pack("BBBB20x", 0, 0, 0, 0))
        return True

    def readable(self):
        try:
            data = self.sock.recv(65536)
        except OSError:
            return False
        if not data:
            return False
        self.inbuf += data
        if not self.ready and not self.setup():
            return True
        while self.request():
            pass
        return True

    def writable(self):
        if self.mode in ("flood", "storm") and self.ready and not self.out:
            self.out += self.events(1 << 20)
        if self.out:
            try:
                n = self.sock.send(self.out)
            except (BlockingIOError, InterruptedError):
                return True
            except OSError:
                return False
            del self.out[:n]
        return True


def main():
    path, mode = sys.argv[1], sys.argv[2]
    settings = None
    if os.path.exists(path + ".xsettings"):
        with open(path + ".xsettings", "rb") as f:
            settings = f.read()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        os.unlink(path)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(8)
    if len(sys.argv) > 3:
        open(sys.argv[3], "w").close()
    clients = {}
    while True:
        wants_write = [c.sock for c in clients.values() if c.out or (c.mode in ("flood", "storm") and c.ready)]
        r, w, _ = select.select([listener] + [c.sock for c in clients.values()], wants_write, [])
        for s in r:
            if s is listener:
                conn, _ = listener.accept()
                with open(path + ".log", "a") as log:
                    log.write("connection\n")
                conn.setblocking(False)
                clients[conn] = Client(conn, mode, settings)
            elif s in clients and not clients[s].readable():
                clients.pop(s).sock.close()
        for s in w:
            if s in clients and not clients[s].writable():
                clients.pop(s).sock.close()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
