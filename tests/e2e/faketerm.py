#!/usr/bin/env python3
"""A fake terminal for picture-mode tests: runs COMMAND on a new pty and answers the terminal queries the
way a chosen terminal does, or never.

usage: faketerm.py MODE REPORT [OPTION...] -- COMMAND...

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
"""
import fcntl
import os
import select
import signal
import struct
import sys
import termios
import time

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


def main():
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
