#!/usr/bin/env python3
"""A fake terminal for picture-mode tests: runs COMMAND on a new pty and answers the terminal queries the
way a chosen terminal does, or never.

usage: faketerm.py MODE REPORT [OPTION...] -- COMMAND...
       faketerm.py --decode FILE


Everything COMMAND writes to the pty goes to standard output, byte for byte. REPORT receives one
"key=value" line each: termios (same|changed: the pty's settings after the run against before), unread
(bytes the terminal sent that nobody read, as a reader in non-canonical mode would get them), ms (the run's wall time), asked (DA1 queries seen, plain and
through tmux's passthrough).

MODE: kitty, vt340 (xterm -ti vt340), xterm (plain xterm), st (st and alacritty: DA1 alone), never, split (kitty's answers a byte at a time),
slow (vt340's answers after 80 ms), tmux-on / tmux-off (tmux 3.3 in kitty, passthrough on / off), term (never
answers, and sends SIGTERM to the foreground process group 50 ms after the first query), urxvt (rxvt-unicode,
which prints the kitty query as text: the second cursor report 33 columns on), urxvt-midline (the same with the
run starting in column 20 of row 3).

Every mode that answers reports the cursor (ESC [ 6n) where it stays, except urxvt's. OPTIONs:
  --stdin-null        the command's standard input is /dev/null (the pty stays its controlling terminal)
  --no-ctty           the same, and the pty is not its controlling terminal
  --background        the command runs in a process group of its own, not the terminal's foreground one
  --delay SECONDS     every answer comes this late (a slow link)
  --cell H;W          the cell size answer (ESC [ 6;H;W t) added before DA1's
  --pixels X;Y        the pty's size in pixels (TIOCGWINSZ), instead of 900;760
  --size ROWS;COLUMNS the pty's size in cells, instead of 40;100

--decode: what FILE (what a run sent) draws, as the terminal would decode it: the kitty picture (its pieces
joined, inside tmux's passthrough or not, the PNG decoded) or the sixel one (its colour registers and sixels
painted), printed as "PROTOCOL WIDTH HEIGHT" and then, for each quarter of the picture in reading order, the
colour at its middle as RRGGBBAA.
"""
import base64
import fcntl
import os
import re
import select
import signal
import struct
import sys
import termios
import time
import zlib

KITTY = b"\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[6;18;9t\x1b[?62;c"
VT340 = b"\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c"
XTERM = b"\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"
TMUX = b"\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c"

URXVT = b"\x1b[?1;2c"
ST = b"\x1b[?6c"

PLAIN = {"kitty": KITTY, "vt340": VT340, "xterm": XTERM, "st": ST, "split": KITTY, "slow": VT340,
         "tmux-on": TMUX, "tmux-off": TMUX, "urxvt": URXVT, "urxvt-midline": URXVT}
# The cursor reports for the two ESC [ 6n around the kitty query: (before, after).
POSITIONS = {"urxvt": (b"1;1", b"1;34"), "urxvt-midline": (b"3;20", b"3;53")}
WRAPPED = {"tmux-on": KITTY}


def png_pixels(png):
    """The rows of an 8-bit RGBA PNG without interlace (what the program makes) as lists of RGBA tuples."""
    assert png.startswith(b"\x89PNG\r\n\x1a\n"), "not a PNG"
    at, data, width = 8, b"", 0
    while at < len(png):
        (n,), kind = struct.unpack(">I", png[at : at + 4]), png[at + 4 : at + 8]
        body = png[at + 8 : at + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), (depth, colour, interlace)
        elif kind == b"IDAT":
            data += body
        at += 12 + n
    raw, stride, rows, prior = zlib.decompress(data), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a, b = line[i - 4] if i >= 4 else 0, prior[i]
            c = prior[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4 : x * 4 + 4]) for x in range(width)])
        prior = line
    return width, height, rows


def sixel_pixels(body):
    """The picture of one sixel sequence's text (after "q"): its raster size and painted pixels; a pixel no colour
    was given for is (0, 0, 0, 0)."""
    head = re.match(rb'"1;1;(\d+);(\d+)', body)
    width, height = int(head.group(1)), int(head.group(2))
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    registers, colour, x, band, i = {}, None, 0, 0, head.end()
    while i < len(body):
        c = body[i : i + 1]
        if c == b"#":
            m = re.match(rb"#(\d+)(?:;2;(\d+);(\d+);(\d+))?", body[i:])
            if m.group(2) is not None:
                registers[int(m.group(1))] = tuple(round(int(v) * 255 / 100) for v in m.group(2, 3, 4)) + (255,)
            else:
                colour = registers[int(m.group(1))]
            i += m.end()
            continue
        count = 1
        if c == b"!":
            m = re.match(rb"!(\d+)", body[i:])
            count, i = int(m.group(1)), i + m.end()
            c = body[i : i + 1]
        if c == b"$":
            x = 0
        elif c == b"-":
            x, band = 0, band + 6
        elif b"?" <= c <= b"~":
            bits = c[0] - 63
            for dx in range(count):
                for dy in range(6):
                    if bits >> dy & 1 and band + dy < height and x + dx < width:
                        rows[band + dy][x + dx] = colour
            x += count
        i += 1
    return width, height, rows


def decode(path):
    sent = open(path, "rb").read()
    # What tmux's passthrough carries, as the terminal outside gets it.
    sent = re.sub(rb"\x1bPtmux;((?:[^\x1b]|\x1b\x1b)*)\x1b\\", lambda m: m.group(1).replace(b"\x1b\x1b", b"\x1b"), sent)
    # The picture's pieces, from the one that places it on (the probe's query comes before).
    start = sent.find(b"\x1b_Ga=T,")
    pieces = re.findall(rb"\x1b_G[^;]*;([A-Za-z0-9+/=]*)\x1b\\", sent[start:]) if start >= 0 else []
    sixel = re.search(rb"\x1bP0;1;0q(.*?)\x1b\\", sent, re.S)
    if pieces:
        protocol, (width, height, rows) = "kitty", png_pixels(base64.b64decode(b"".join(pieces)))
    elif sixel:
        protocol, (width, height, rows) = "sixel", sixel_pixels(sixel.group(1))
    else:
        print("none 0 0")
        return
    middles = [rows[height * y // 4][width * x // 4] for y in (1, 3) for x in (1, 3)]
    print(protocol, width, height, " ".join("%02x%02x%02x%02x" % p for p in middles))


def main():
    if sys.argv[1] == "--decode":
        decode(sys.argv[2])
        return
    mode, report = sys.argv[1], sys.argv[2]
    rest = sys.argv[3:]
    options, command = rest[: rest.index("--")], rest[rest.index("--") + 1 :]
    value = lambda name, default: options[options.index(name) + 1] if name in options else default
    no_ctty, background = "--no-ctty" in options, "--background" in options
    stdin_null = "--stdin-null" in options or no_ctty
    delay = float(value("--delay", "0"))
    cell = value("--cell", None)
    xpixels, ypixels = (int(v) for v in value("--pixels", "900;760").split(";"))
    rows, columns = (int(v) for v in value("--size", "40;100").split(";"))
    master, slave = os.openpty()
    # 100 x 40 cells of 9 x 19 pixels, as xterm reports them.
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, xpixels, ypixels))
    before = termios.tcgetattr(slave)
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        if not no_ctty:
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        if background:
            # A session leader cannot leave its group: a child in a group of its own runs the command.
            child = os.fork()
            if child:
                _, st = os.waitpid(child, 0)
                os._exit(os.waitstatus_to_exitcode(st) & 255)
            os.setpgid(0, 0)
        if stdin_null:
            os.dup2(os.open("/dev/null", os.O_RDONLY), 0)
        else:
            os.dup2(slave, 0)
        os.dup2(slave, 1)
        os.close(slave)
        os.execvp(command[0], command)
    out = sys.stdout.buffer
    seen = b""
    plain_done = wrapped_done = positions_done = 0
    pending = []  # (time, bytes) answers to send
    status = None
    while True:
        now = time.monotonic()
        while pending and pending[0][0] <= now:
            what = pending.pop(0)[1]
            if what == "SIGTERM":
                os.killpg(os.tcgetpgrp(master), signal.SIGTERM)
            else:
                os.write(master, what)
        timeout = 0.02 if status is None else 0.1
        if pending:
            timeout = max(0.0, min(timeout, pending[0][0] - now))
        r, _, _ = select.select([master], [], [], timeout)
        if r:
            try:
                data = os.read(master, 65536)
            except OSError:
                data = b""
            out.write(data)
            seen += data
            # Plain DA1 queries, and those inside tmux's passthrough (their ESC doubled).
            plain = seen.replace(b"\x1b\x1b[c", b"").count(b"\x1b[c")
            wrapped = seen.count(b"\x1b\x1b[c")
            while plain_done < plain:
                plain_done += 1
                answer = PLAIN.get(mode, b"")
                if answer and cell:
                    answer = answer.replace(b"\x1b[?", b"\x1b[6;" + cell.encode() + b"t\x1b[?")
                # The cursor reports of this round's ESC [ 6n, the one before the kitty query first.
                asked = seen.count(b"\x1b[6n") - positions_done
                positions_done += asked
                if answer and asked == 2 and mode not in ("tmux-on", "tmux-off"):
                    first, second = POSITIONS.get(mode, (b"1;1", b"1;1"))
                    answer = b"\x1b[" + first + b"R\x1b[" + second + b"R" + answer
                elif answer and asked == 2:
                    answer = b"\x1b[1;1R\x1b[1;1R" + answer  # tmux answers them itself
                at = time.monotonic() + delay
                if mode == "split":
                    pending += [(at + 0.002 * i, answer[i : i + 1]) for i in range(len(answer))]
                elif mode == "slow":
                    pending.append((at + 0.08, answer))
                elif mode == "term":
                    pending.append((at + 0.05, "SIGTERM"))
                elif answer:
                    pending.append((at, answer))
            while wrapped_done < wrapped:
                wrapped_done += 1
                if mode in WRAPPED:
                    pending.append((time.monotonic() + delay, WRAPPED[mode]))
        elif status is not None and not pending:
            break
        if status is None:
            done, st = os.waitpid(pid, os.WNOHANG)
            if done:
                status = st
                elapsed = time.monotonic() - start
    after = termios.tcgetattr(slave)
    # What the next reader (a shell's line editor, byte by byte) gets: canonical mode would hold back a line
    # without its end, so the count is taken without it.
    raw = termios.tcgetattr(slave)
    raw[3] &= ~(termios.ICANON | termios.ECHO)
    raw[6][termios.VMIN], raw[6][termios.VTIME] = 0, 0
    termios.tcsetattr(slave, termios.TCSANOW, raw)
    unread = struct.unpack("i", fcntl.ioctl(slave, termios.FIONREAD, b"\0\0\0\0"))[0]
    termios.tcsetattr(slave, termios.TCSANOW, after)
    out.flush()
    with open(report, "w") as f:
        f.write(f"termios={'same' if after == before else 'changed'}\n")
        f.write(f"unread={unread}\n")
        f.write(f"ms={int(elapsed * 1000)}\n")
        f.write(f"asked={plain_done}+{wrapped_done}\n")
    code = os.waitstatus_to_exitcode(status)
    sys.exit(128 - code if code < 0 else code)


if __name__ == "__main__":
    main()
