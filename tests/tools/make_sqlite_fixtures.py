#!/usr/bin/python3
"""Writes SQLite databases for the reader's tests into OUTDIR and prints one line per database:
FILE TABLE COUNT, where COUNT is what sqlite3 itself counts in TABLE (0 when sqlite3 finds it corrupt).

usage: make_sqlite_fixtures.py OUTDIR [CASE...]   (no CASE: all of them)
"""
import os
import random
import shutil
import sqlite3
import struct
import sys
import tempfile

# The shape of an rpm database: a table of packages and one table per index, Sigmd5 among them.
RPM_SCHEMA = [
    "CREATE TABLE Packages (hnum INTEGER PRIMARY KEY AUTOINCREMENT, blob BLOB NOT NULL)",
    "CREATE TABLE Name (key '' NOT NULL, hnum INTEGER NOT NULL, idx INTEGER NOT NULL)",
    "CREATE TABLE Sigmd5 (key '' NOT NULL, hnum INTEGER NOT NULL, idx INTEGER NOT NULL)",
    "CREATE INDEX Sigmd5_idx ON Sigmd5(key)",
]


def rows(n, start=0):
    return [(random.randbytes(16), start + i, 0) for i in range(n)]


def rpmdb(path, n, page_size=4096, wal=False):
    db = sqlite3.connect(path, isolation_level=None)
    db.execute(f"PRAGMA page_size={page_size}")
    if wal:
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("PRAGMA wal_autocheckpoint=0")
    for sql in RPM_SCHEMA:
        db.execute(sql)
    db.execute("BEGIN")
    db.executemany("INSERT INTO Sigmd5 VALUES (?, ?, ?)", rows(n))
    db.executemany("INSERT INTO Name VALUES (?, ?, ?)", rows(n // 2))
    db.execute("COMMIT")
    return db


def commit(db, new_rows):
    db.execute("BEGIN")
    db.executemany("INSERT INTO Sigmd5 VALUES (?, ?, ?)", new_rows)
    db.execute("COMMIT")


def sqlite_count(path, table):
    """What sqlite3 counts, on a copy so that opening it cannot checkpoint or repair the fixture."""
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "db")
        shutil.copyfile(path, copy)
        if os.path.exists(path + "-wal"):
            shutil.copyfile(path + "-wal", copy + "-wal")
        try:
            db = sqlite3.connect(copy)
            tables = db.execute("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?", (table,))
            if tables.fetchone()[0] == 0:
                return 0
            n = db.execute(f'SELECT count(*) FROM "{table}"').fetchone()[0]
            db.execute("PRAGMA integrity_check").fetchall()
            db.close()
            return n
        except sqlite3.DatabaseError:
            return 0


def snapshot(db, path, out):
    """Copies the database and its log as they are now, while db still holds them open."""
    shutil.copyfile(path, out)
    shutil.copyfile(path + "-wal", out + "-wal")
    db.close()


def wal_frames(wal_path, page_size):
    """(page number, commit size) of every frame in the log."""
    data = open(wal_path, "rb").read()
    frames = []
    for at in range(32, len(data) - 24 - page_size + 1, 24 + page_size):
        frames.append(struct.unpack(">II", data[at:at + 8]))
    return frames


def sigmd5_root(path):
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "db")
        shutil.copyfile(path, copy)
        if os.path.exists(path + "-wal"):
            shutil.copyfile(path + "-wal", copy + "-wal")
        db = sqlite3.connect(copy)
        root = db.execute("SELECT rootpage FROM sqlite_schema WHERE name = 'Sigmd5'").fetchone()[0]
        db.close()
    return root


def patch_root(path, change):
    """Rewrites the Sigmd5 root page (an interior page) with change(page bytes, root, page count)."""
    root = sigmd5_root(path)
    with open(path, "r+b") as f:
        data = f.read()
        page_size = struct.unpack(">H", data[16:18])[0]
        at = (root - 1) * page_size
        page = bytearray(data[at:at + page_size])
        assert page[0] == 0x05, "the root page of the patched table must be an interior page"
        change(page, root, len(data) // page_size)
        f.seek(at)
        f.write(page)


def self_child(page, root, pages):
    first_cell = struct.unpack(">H", page[12:14])[0]
    page[first_cell:first_cell + 4] = struct.pack(">I", root)


def past_end(page, root, pages):
    page[8:12] = struct.pack(">I", pages + 100)


def case_empty(d):
    rpmdb(f"{d}/empty", 0).close()
    return "empty", "Sigmd5"


def case_one(d):
    rpmdb(f"{d}/one", 1).close()
    return "one", "Sigmd5"


def case_many(d):
    rpmdb(f"{d}/many", 10000).close()
    return "many", "Sigmd5"


def case_page512(d):
    rpmdb(f"{d}/page512", 3000, page_size=512).close()
    return "page512", "Sigmd5"


def case_page65536(d):
    rpmdb(f"{d}/page65536", 10000, page_size=65536).close()
    return "page65536", "Sigmd5"


def case_no_table(d):
    db = sqlite3.connect(f"{d}/no-table")
    db.execute("CREATE TABLE Sigmd5x (a)")
    db.execute("CREATE VIEW Sigmd5 AS SELECT 1")
    db.commit()
    db.close()
    return "no-table", "Sigmd5"


def case_long_schema(d):
    # Small pages, schema rows far longer than a page, and a table whose name itself lies on overflow pages.
    path = f"{d}/long-schema"
    long_name = "Sigmd5_" + "n" * 700
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=512")
    columns = ", ".join(f"column_with_a_long_name_{i} TEXT" for i in range(300))
    db.execute(f"CREATE TABLE wide ({columns})")
    for i in range(100):
        db.execute(f"CREATE TABLE t{i} (a)")  # enough rows for a schema of several levels
    db.execute(f'CREATE TABLE "{long_name}" (key, note TEXT CHECK (note != \'{"d" * 3000}\'))')
    db.executemany(f'INSERT INTO "{long_name}" (key) VALUES (?)', [(i,) for i in range(1234)])
    db.commit()
    db.close()
    return "long-schema", long_name


def case_wal_committed(d):
    # Commits after the last checkpoint live only in the log; the snapshot keeps them there.
    path = f"{d}/.wal-committed-live"
    db = rpmdb(path, 100, wal=True)
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    for i in range(5):
        commit(db, rows(400, 1000 * (i + 1)))
    snapshot(db, path, f"{d}/wal-committed")
    assert wal_frames(f"{d}/wal-committed-wal", 4096), "the log must hold frames"
    return "wal-committed", "Sigmd5"


def case_wal_index(d):
    # Committed frames in the log, and the wal-index the connection keeps of them (copied while it is open).
    path = f"{d}/.wal-index-live"
    db = rpmdb(path, 200, wal=True)
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    for i in range(3):
        commit(db, rows(300, 1000 * (i + 1)))
    shutil.copyfile(path + "-shm", f"{d}/wal-index-shm")
    snapshot(db, path, f"{d}/wal-index")
    return "wal-index", "Sigmd5"


def case_wal_uncommitted(d):
    # Committed frames, then frames of a transaction that has not committed: one that rewrites a leaf of
    # the table as empty, which a reader must not believe, and those a large transaction spills from the cache.
    path = f"{d}/.wal-uncommitted-live"
    db = rpmdb(path, 3000, wal=True)
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    commit(db, rows(2000, 5000))
    db.execute("PRAGMA cache_size=2")
    db.execute("BEGIN")
    db.executemany("INSERT INTO Name VALUES (?, ?, ?)", rows(20000))
    out = f"{d}/wal-uncommitted"
    snapshot(db, path, out)
    frames = wal_frames(out + "-wal", 4096)
    assert frames and frames[-1][1] == 0, "the log must end in uncommitted frames"
    insert_empty_leaf(out, sigmd5_root(out))
    return "wal-uncommitted", "Sigmd5"


def wal_checksum(data, s1, s2, fmt):
    for i in range(0, len(data), 8):
        x0, x1 = struct.unpack(fmt, data[i:i + 8])
        s1 = (s1 + x0 + s2) & 0xFFFFFFFF
        s2 = (s2 + x1 + s1) & 0xFFFFFFFF
    return s1, s2


def insert_empty_leaf(path, root):
    """Puts in the log, right after its last commit, a valid frame that is not a commit and holds the table's
    rightmost leaf without cells. (The frames spilled after it are overwritten in place as the transaction
    goes on, so their checksums no longer chain; this one does.)"""
    wal = bytearray(open(path + "-wal", "rb").read())
    main = open(path, "rb").read()
    page_size, fmt = 4096, (">II" if wal[3] == 0x83 else "<II")
    step = 24 + page_size
    newest, pending, after_commit = {}, {}, None
    for at in range(32, len(wal) - step + 1, step):
        n, commit_size = struct.unpack(">II", wal[at:at + 8])
        pending[n] = at + 24
        if commit_size:
            newest.update(pending)
            pending, after_commit = {}, at + step
    assert after_commit, "the log must hold a commit"

    def page(n):
        at = newest.get(n)
        return bytes(wal[at:at + page_size]) if at else main[(n - 1) * page_size:n * page_size]

    n = root
    while page(n)[0] == 0x05:
        n = struct.unpack(">I", page(n)[8:12])[0]
    leaf = bytearray(page(n))
    assert leaf[0] == 0x0D and struct.unpack(">H", leaf[3:5])[0] > 0
    leaf[3:5] = b"\0\0"
    s1, s2 = struct.unpack(">II", wal[after_commit - step + 16:after_commit - step + 24])
    s1, s2 = wal_checksum(struct.pack(">II", n, 0) + leaf, s1, s2, fmt)
    frame = struct.pack(">II", n, 0) + wal[16:24] + struct.pack(">II", s1, s2) + leaf
    wal[after_commit:after_commit] = frame
    open(path + "-wal", "wb").write(wal)


def case_wal_new_table(d):
    # The table, and page 1 that describes it, exist only in the log.
    path = f"{d}/.wal-new-table-live"
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA wal_autocheckpoint=0")
    db.execute("CREATE TABLE other (a)")
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    for sql in RPM_SCHEMA:
        db.execute(sql)
    commit(db, rows(2500))
    snapshot(db, path, f"{d}/wal-new-table")
    return "wal-new-table", "Sigmd5"


def case_wal_bad_checksum(d):
    # A damaged frame ends the log there: later commits are not read, as sqlite3 itself does not read them.
    path = f"{d}/.wal-bad-checksum-live"
    db = rpmdb(path, 50, wal=True)
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    for i in range(6):
        commit(db, rows(300, 1000 * (i + 1)))
    out = f"{d}/wal-bad-checksum"
    snapshot(db, path, out)
    frames = wal_frames(out + "-wal", 4096)
    commits = [i for i, (_, size) in enumerate(frames) if size]
    assert len(commits) >= 4
    victim = commits[2] + 1  # the first frame of the fourth commit
    with open(out + "-wal", "r+b") as f:
        f.seek(32 + victim * (24 + 4096) + 24 + 100)
        byte = f.read(1)
        f.seek(-1, 1)
        f.write(bytes([byte[0] ^ 0xFF]))
    return "wal-bad-checksum", "Sigmd5"


def case_truncated(d):
    path = f"{d}/truncated"
    rpmdb(path, 10000).close()
    os.truncate(path, os.path.getsize(path) // 2)
    return "truncated", "Sigmd5"


def case_random(d):
    with open(f"{d}/random", "wb") as f:
        f.write(random.randbytes(64 * 1024))
    return "random", "Sigmd5"


def case_random_pages(d):
    # A sound header and schema, then noise where the table's pages were.
    path = f"{d}/random-pages"
    rpmdb(path, 10000).close()
    root = sigmd5_root(path)
    with open(path, "r+b") as f:
        f.seek(root * 4096)
        f.write(random.randbytes(8 * 4096))
    return "random-pages", "Sigmd5"


def case_self_child(d):
    path = f"{d}/self-child"
    rpmdb(path, 10000).close()
    patch_root(path, self_child)
    return "self-child", "Sigmd5"


def case_past_end(d):
    path = f"{d}/past-end"
    rpmdb(path, 10000).close()
    patch_root(path, past_end)
    return "past-end", "Sigmd5"


def varint(n):
    """SQLite's big-endian varint, for values below 2**56."""
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def overflow_loop(path, size, page_size, distinct):
    """A database of size bytes whose schema leaves hold cells that claim a record header of about 64 KiB, over
    an overflow page (the last one) whose next page is itself; the serial types match a table "Sigmd5", so
    that a reader looks for its name deep in the loop. With distinct unset, every cell pointer of a leaf points
    at its one cell; otherwise the leaves are full of distinct such cells. Pages 2.. are the interior pages
    below page 1, then the leaves."""
    pages = size // page_size
    usable = page_size
    min_local = (usable - 12) * 32 // 255 - 23
    payload = min_local + (usable - 4) * (65536 // (usable - 4) + 2)  # keeps exactly min_local on the leaf
    record = varint(65000) + varint(23) + varint(25) + varint(25) + varint(1)
    cell = varint(payload) + varint(1) + (record + bytes(min_local))[:min_local] + struct.pack(">I", pages)
    data = bytearray(size)

    def put_page(n, body, at=0):
        start = (n - 1) * page_size + at
        data[start:start + len(body)] = body

    def interior_page(n, children, at=0):
        cells, pointers, end = b"", b"", usable
        for child in children[:-1]:
            c = struct.pack(">I", child) + varint(1)
            end -= len(c)
            cells = c + cells
            pointers += struct.pack(">H", end)
        head = bytes([0x05]) + b"\0\0" + struct.pack(">HH", len(children) - 1, end) + b"\0"
        put_page(n, head + struct.pack(">I", children[-1]) + pointers, at)
        put_page(n, cells, end)

    def leaf_page(n, at=0):
        room = usable - at - 8
        if distinct:
            offsets = [usable - (i + 1) * len(cell) for i in range(room // (2 + len(cell)))]
        else:
            offsets = [usable - len(cell)] * ((room - len(cell)) // 2)
        head = bytes([0x0D]) + b"\0\0" + struct.pack(">HH", len(offsets), min(offsets)) + b"\0"
        put_page(n, head + b"".join(struct.pack(">H", o) for o in offsets), at)
        for o in set(offsets):
            put_page(n, cell, o)

    if pages == 2:
        leaf_page(1, 100)
    else:
        # Page 1, then as many interior pages as the leaves need, then the leaves.
        per_interior = (usable - 12) // 7 + 1
        interior = 0
        while interior * per_interior < pages - 2 - interior:
            interior += 1
        assert interior <= (usable - 112) // 7 + 1, "two levels below page 1 must be enough"
        leaves = list(range(2 + interior, pages))
        for i in range(interior):
            interior_page(2 + i, leaves[i::interior])
        interior_page(1, list(range(2, 2 + interior)), 100)
        for leaf in leaves:
            leaf_page(leaf)
    put_page(pages, struct.pack(">I", pages))
    magic = b"SQLite format 3\0" + struct.pack(">H", page_size if page_size < 65536 else 1) + bytes([1, 1, 0, 64, 32, 32])
    data[0:len(magic)] = magic
    data[24:32] = struct.pack(">II", 1, pages)
    data[44:48] = struct.pack(">I", 4)
    data[56:60] = struct.pack(">I", 1)
    data[92:100] = struct.pack(">II", 1, 3045000)
    with open(path, "wb") as f:
        f.write(data)


def wal_commits(path, big_first):
    """A database whose log holds one transaction of 60,000 pages and 60,000 commits of one row (one page)
    each, at 512-byte pages, in that order or (big_first unset) the other way round: logs of one size, but a
    reader that pays at each commit for the largest transaction before it costs far more in the first order."""
    live = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + "-live")
    db = sqlite3.connect(live, isolation_level=None)
    db.execute("PRAGMA page_size=512")
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA wal_autocheckpoint=0")
    db.execute("PRAGMA synchronous=OFF")
    db.execute(RPM_SCHEMA[2])
    db.execute("CREATE TABLE Blob (b)")

    def big():
        db.execute("BEGIN")
        db.executemany("INSERT INTO Blob VALUES (?)", ((random.randbytes(400),) for _ in range(60000)))
        db.execute("COMMIT")

    if big_first:
        big()
    for i in range(60000):
        db.execute("INSERT INTO Sigmd5 VALUES (?, ?, 0)", (random.randbytes(16), i))
    if not big_first:
        big()
    # The log is linked, not copied: closing the connection only checkpoints it into the live file.
    shutil.copyfile(live, path)
    os.link(live + "-wal", path + "-wal")
    db.close()


def case_wal_many_commits(d):
    wal_commits(f"{d}/wal-many-commits", big_first=True)
    return "wal-many-commits", "Sigmd5"


def case_wal_few_commits(d):
    wal_commits(f"{d}/wal-few-commits", big_first=False)
    return "wal-few-commits", "Sigmd5"


def case_loop_128k(d):
    overflow_loop(f"{d}/loop-128k", 128 * 1024, 512, distinct=False)
    return "loop-128k", "Sigmd5"


def case_loop_2m(d):
    overflow_loop(f"{d}/loop-2m", 2 * 1024 * 1024, 512, distinct=False)
    return "loop-2m", "Sigmd5"


def case_loop_distinct(d):
    overflow_loop(f"{d}/loop-distinct", 2 * 1024 * 1024, 512, distinct=True)
    return "loop-distinct", "Sigmd5"


CASES = {name[5:].replace("_", "-"): f for name, f in globals().items() if name.startswith("case_")}
# Made only when named: each writes a log of 70 MB.
LARGE = {"wal-many-commits", "wal-few-commits"}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    random.seed(13)
    for name in sys.argv[2:] or [c for c in CASES if c not in LARGE]:
        file, table = CASES[name](out)
        print(file, table, sqlite_count(f"{out}/{file}", table))
    for live in os.listdir(out):
        if live.startswith("."):
            os.remove(f"{out}/{live}")


if __name__ == "__main__":
    main()
