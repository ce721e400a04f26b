#!/usr/bin/python3
"""Writes the seed inputs of the sqlite fuzz target into OUTDIR, made with Python's own sqlite3 so that no
database file is kept in the repository. An input is a 4-byte little-endian length N, then N bytes of the
database file, then its write-ahead log (possibly empty).

usage: sqlite.py OUTDIR
"""
import os
import shutil
import sqlite3
import struct
import sys
import tempfile

SCHEMA = [
    "CREATE TABLE Packages (hnum INTEGER PRIMARY KEY AUTOINCREMENT, blob BLOB NOT NULL)",
    "CREATE TABLE Sigmd5 (key '' NOT NULL, hnum INTEGER NOT NULL, idx INTEGER NOT NULL)",
    "CREATE INDEX Sigmd5_idx ON Sigmd5(key)",
]


def database(path, rows, wal):
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA page_size=512")
    if wal:
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("PRAGMA wal_autocheckpoint=0")
    for sql in SCHEMA:
        db.execute(sql)
    db.executemany("INSERT INTO Sigmd5 VALUES (?, ?, 0)", [(bytes([i % 256]) * 16, i) for i in range(rows)])
    return db


def seed(out, name, rows, wal=False, index=False):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "db")
        db = database(path, rows, wal)
        # Copied while the connection is open, so the log is not checkpointed into the file first.
        main = open(path, "rb").read()
        log = open(path + ("-shm" if index else "-wal"), "rb").read() if wal else b""
        db.close()
    with open(os.path.join(out, name), "wb") as f:
        f.write(struct.pack("<I", len(main)) + main + log)


def main():
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    seed(out, "leaf", 5)
    seed(out, "interior", 300)  # several levels at 512-byte pages
    seed(out, "wal", 20, wal=True)
    seed(out, "wal-index", 20, wal=True, index=True)  # the wal-index in place of the log


if __name__ == "__main__":
    main()
