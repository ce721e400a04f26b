#!/usr/bin/env python3
"""A fake terminal for picture-mode tests: runs COMMAND on a new pty and answers the terminal queries the
way a chosen terminal does, or never.

usage: faketerm.py MODE REPORT [--stdin-null] -- COMMAND...

Everything COMMAND writes to the pty goes to standard output, byte for byte. REPORT receives one
"key=value" line each: termios (same|changed: the pty's settings after the run against before), unread
(bytes the terminal sent that nobody read), ms (the run's wall time), asked (DA1 queries seen, plain and
through tmux's passthrough).

MODE: kitty, vt340 (xterm -ti vt340), xterm (plain xterm), never, split (kitty's answers a byte at a time),
slow (vt340's answers after 80 ms), tmux-on / tmux-off (tmux 3.3 in kitty, passthrough on / off), term (never
answers, and sends SIGTERM to the foreground process group 50 ms after the first query).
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

PLAIN = {"kitty": KITTY, "vt340": VT340, "xterm": XTERM, "split": KITTY, "slow": VT340,
         "tmux-on": TMUX, "tmux-off": TMUX}
WRAPPED = {"tmux-on": KITTY}


def main():
    mode, report = sys.argv[1], sys.argv[2]
    rest = sys.argv[3:]
    stdin_null = "--stdin-null" in rest[: rest.index("--")]
    command = rest[rest.index("--") + 1 :]
    master, slave = os.openpty()
    # 100 x 40 cells of 9 x 19 pixels, as xterm reports them.
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 900, 760))
    before = termios.tcgetattr(slave)
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        if stdin_null:
            os.dup2(os.open("/dev/null", os.O_RDONLY), 0)
        else:
            os.dup2(slave, 0)
        os.dup2(slave, 1)
        os.close(slave)
        os.execvp(command[0], command)
    out = sys.stdout.buffer
    seen = b""
    plain_done = wrapped_done = 0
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
                if mode == "split":
                    pending += [(time.monotonic() + 0.002 * i, answer[i : i + 1]) for i in range(len(answer))]
                elif mode == "slow":
                    pending.append((time.monotonic() + 0.08, answer))
                elif mode == "term":
                    pending.append((time.monotonic() + 0.05, "SIGTERM"))
                elif answer:
                    pending.append((time.monotonic(), answer))
            while wrapped_done < wrapped:
                wrapped_done += 1
                if mode in WRAPPED:
                    pending.append((time.monotonic(), WRAPPED[mode]))
        elif status is not None and not pending:
            break
        if status is None:
            done, st = os.waitpid(pid, os.WNOHANG)
            if done:
                status = st
                elapsed = time.monotonic() - start
    after = termios.tcgetattr(slave)
    unread = struct.unpack("i", fcntl.ioctl(slave, termios.FIONREAD, b"\0\0\0\0"))[0]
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
