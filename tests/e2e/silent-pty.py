#!/usr/bin/env python3
"""Runs a command on a new pseudo-terminal that never answers anything, as a terminal lost behind a dead link.

usage: silent-pty.py OUTPUT COMMAND [ARGS...]

The command gets the terminal as its standard input, output and error and as its controlling terminal.
Everything it writes is kept in OUTPUT. Prints the milliseconds from its first byte written to its end (what
comes before, such as setting up a namespace for it, does not count); exits with the command's status, or 124
when it has not ended within 20 seconds (it is killed then).
"""

import os
import pty
import select
import sys
import time


def main():
    output, argv = sys.argv[1], sys.argv[2:]
    start = time.monotonic()
    pid, master = pty.fork()
    if pid == 0:
        os.execv(argv[0], argv)
    kept = bytearray()
    first = None
    status = None
    while time.monotonic() - start < 20:
        ready = select.select([master], [], [], 0.05)[0]
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:  # EIO: the command has ended and closed the terminal
                data = b""
            if data:
                if first is None:
                    first = time.monotonic()
                kept += data
                continue
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        if ready:
            continue
    else:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        status = None
    elapsed = (time.monotonic() - (first or start)) * 1000
    # What is still buffered after the end.
    while select.select([master], [], [], 0)[0]:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        kept += data
    open(output, "wb").write(kept)
    print(f"{elapsed:.0f}")
    sys.exit(124 if status is None else os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
