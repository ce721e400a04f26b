#!/usr/bin/python3
"""Grows an rpm-like SQLite database in WAL mode, as a package manager installing packages does: commits of a
few rows each into Sigmd5 (and Packages), a checkpoint that truncates the log every few commits, until the file
STOP exists or SECONDS have passed. Writes READY once the first rows are committed, and prints the number of
rows at the end.

usage: grow_sqlite.py DATABASE READY STOP SECONDS
"""
import os
import random
import sqlite3
import sys
import time

from make_sqlite_fixtures import RPM_SCHEMA


def main():
    path, ready, stop, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    db = sqlite3.connect(path, isolation_level=None, timeout=30)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA wal_autocheckpoint=0")
    for sql in RPM_SCHEMA:
        db.execute(sql)
    rows = 0

    def commit(n):
        nonlocal rows
        db.execute("BEGIN")
        for _ in range(n):
            db.execute("INSERT INTO Packages (blob) VALUES (?)", (random.randbytes(random.randrange(100, 6000)),))
            db.execute("INSERT INTO Sigmd5 VALUES (?, ?, 0)", (random.randbytes(16), rows))
            rows += 1
        db.execute("COMMIT")

    commit(50)
    open(ready, "w").close()
    end = time.monotonic() + seconds
    commits = 0
    while time.monotonic() < end and not os.path.exists(stop):
        commit(random.randrange(1, 20))
        commits += 1
        if commits % 5 == 0:
            db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    print(rows)


if __name__ == "__main__":
    main()
