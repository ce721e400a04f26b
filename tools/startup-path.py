#!/usr/bin/env python3
"""The code the default display runs, laid out together.

A run pays a page fault for every 64 KiB window of the program file whose code it touches (the kernel maps the
cached pages around each fault, 64 KiB at a time). Left to the linker's input order, the start-up path of a
static program is spread over the whole 1.9 MB of code (ours, then each library's, in link order), 23 windows
where it could fit in 3. src/startup-path.ld names the input sections that path runs, so the link puts
them first and the path fits in a few windows.

  startup-path.py write BIN MAP SCRIPT   profile BIN and write SCRIPT from the link map MAP
  startup-path.py check BIN [--most N]   profile BIN and count the windows its code touches; exit 1 past N

Profiles come from callgrind (valgrind) with every executed instruction's address: the default display in a
temporary home, three times, and as often with an empty PATH, whose children end before exec and so leave a
profile of what a child runs between clone and exec.
"""
import argparse
import bisect
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

WINDOW = 64 * 1024


def run_profiles(binary):
    """Addresses of every instruction the default display executes, children up to exec included."""
    binary = os.path.abspath(binary)
    valgrind = shutil.which("valgrind")
    if not valgrind:
        sys.exit("startup-path: valgrind is not installed (bash .ci/install-deps.sh test)")
    segments = code_segments(binary)
    addresses = set()
    with tempfile.TemporaryDirectory(prefix="fluffyscan-startup.") as work:
        home = Path(work, "home")
        home.mkdir()
        env = {"HOME": str(home), "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
               "TERM": "xterm-256color"}
        for _ in range(2):  # the first two runs write the default colour table and layout file
            subprocess.run([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        empty = Path(work, "empty")
        empty.mkdir()
        # Three of each: what a run does while it waits for a child depends on when the child ends.
        runs = [dict(env)] * 3 + [dict(env, PATH=str(empty))] * 3
        for n, run_env in enumerate(runs):
            out = Path(work, f"profile.{n}.%p")
            result = subprocess.run(
                [valgrind, "--tool=callgrind", "--dump-instr=yes", "--compress-pos=no", "--compress-strings=no",
                 f"--callgrind-out-file={out}", binary],
                env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
            profiles = sorted(Path(work).glob(f"profile.{n}.*"))
            if not profiles:
                sys.exit(f"startup-path: valgrind left no profile:\n{result.stderr}")
            for profile in profiles:
                addresses |= executed(profile.read_text(errors="replace"), segments)
    return addresses


def executed(profile, segments):
    """The instruction addresses of a callgrind profile's cost lines that fall in the program's code. Addresses,
    not callgrind's object names: valgrind names only what lies in a section called .text."""
    found = set()
    for line in profile.splitlines():
        if line.startswith("0x"):
            address = int(line.split(None, 1)[0], 16)
            if any(start <= address < end for start, end in segments):
                found.add(address)
    return found


def code_segments(binary):
    """(start, end) of each executable load segment."""
    out = subprocess.run(["readelf", "-lW", binary], capture_output=True, text=True, check=True).stdout
    segments = []
    for line in out.splitlines():
        parts = line.split()
        if parts[:1] == ["LOAD"] and "E" in parts[6:-1]:
            start, size = int(parts[2], 16), int(parts[5], 16)
            segments.append((start, start + size))
    return segments


def parse_map(text):
    """Input sections of the link map: (address, size, section name, file), file as the map writes it."""
    sections = []
    memory_map = text.find("\nLinker script and memory map\n")
    lines = text[memory_map:].splitlines()
    entry = re.compile(r"^ (\.\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
    pending = None
    for line in lines:
        if re.match(r"^ \.\S+$", line):  # a long section name; its address, size and file follow on the next line
            pending = line.strip()
            continue
        m = entry.match(line)
        if m and (m.group(1) or pending):
            name = m.group(1) or pending
            address, size = int(m.group(2), 16), int(m.group(3), 16)
            if size and address:
                sections.append((address, size, name, m.group(4).strip()))
        pending = None
    sections.sort()
    return sections


def pattern(name, file):
    """The linker script's input section description for one input section."""
    m = re.match(r"^(.*)\((.*)\)$", file)
    if m:  # an archive member: lib.a(member.o)
        return f"*{os.path.basename(m.group(1))}:{m.group(2)}({name})"
    if name.startswith(".text.") and name not in (".text.unlikely", ".text.hot", ".text.startup", ".text.exit"):
        return f"*({name})"  # a function section names its function
    return f"*{os.path.basename(file)}({name})"


def siblings(text, members):
    """Archive members pulled in by the same member as a hot one: glibc's other variants of a string function,
    which a processor with other features picks at start-up in place of the one profiled here."""
    pulled = {}
    head = text[: text.find("\nLinker script and memory map\n")]
    lines = head.splitlines()
    member = None
    for line in lines:
        # "archive(member)" then, on the same line or the next, "archive(member) (symbol)" that pulled it in
        m = re.match(r"^(\S+\.a\(\S+\))\s*(\S+\.a\(\S+\))?", line)
        by = m.group(2) if m else None
        if m:
            member = m.group(1)
        elif member:
            n = re.match(r"^\s+(\S+\.a\(\S+\))", line)
            by = n.group(1) if n else None
        if by and member:
            pulled.setdefault(by, []).append(member)
            member = None
    by_member = {member: by for by, list_ in pulled.items() for member in list_}
    result = []
    for member in members:
        by = by_member.get(member)
        if by and re.search(r"\((memmove|memcpy|mempcpy|memset|memchr|memrchr|memcmp|strlen|strnlen|strchr|"
                            r"strchrnul|strrchr|strcmp|strncmp|strcpy|stpcpy|strcat|strspn|strcspn|strstr|"
                            r"rawmemchr|wmemset|wmemchr|wcslen|wcsnlen|bcopy)[^/]*\.o\)$", by):
            result += [m for m in pulled[by] if m != member]
    return result


def write(binary, map_path, script_path):
    text = Path(map_path).read_text(errors="replace")
    sections = parse_map(text)
    starts = [s[0] for s in sections]
    hot = []
    seen = set()
    for address in sorted(run_profiles(binary)):
        i = bisect.bisect_right(starts, address) - 1
        if i < 0:
            continue
        start, size, name, file = sections[i]
        if address < start + size and name.startswith(".text") and (name, file) not in seen:
            seen.add((name, file))
            hot.append((start, name, file))
    lines = [pattern(name, file) for _, name, file in sorted(hot)]
    # glibc's variants for other processors, after the path itself.
    hot_members = [file for _, name, file in hot if file.endswith(".o)")]
    extra = []
    for member in siblings(text, hot_members):
        for _, _, name, file in sections:
            if file == member and name.startswith(".text") and (name, file) not in seen:
                seen.add((name, file))
                extra.append(pattern(name, file))
    body = "\n".join(f"    {p}" for p in lines + sorted(set(extra)))
    Path(script_path).write_text(
        "/* Written by tools/startup-path.py (make startup-path): the input sections the default display runs,\n"
        "   laid out first so that its code touches few 64 KiB windows of the file. A name that no longer exists\n"
        "   matches nothing; code missing here is laid out as usual. */\n"
        "SECTIONS\n{\n  .text.startup_path :\n  {\n" + body + "\n  }\n}\nINSERT BEFORE .text;\n")
    print(f"startup-path: {len(lines)} input sections on the path, {len(set(extra))} variants, in {script_path}")


def check(binary, most):
    windows = {a // WINDOW for a in run_profiles(binary)}
    print(f"startup-path: the default display's code touches {len(windows)} windows of 64 KiB (at most {most}):",
          " ".join(hex(w * WINDOW) for w in sorted(windows)))
    if len(windows) > most:
        print("startup-path: the start-up path has moved; run make startup-path and commit src/startup-path.ld")
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="mode", required=True)
    w = sub.add_parser("write")
    w.add_argument("binary")
    w.add_argument("map")
    w.add_argument("script")
    c = sub.add_parser("check")
    c.add_argument("binary")
    c.add_argument("--most", type=int, default=4)
    args = parser.parse_args()
    if args.mode == "write":
        write(args.binary, args.map, args.script)
        return 0
    return check(args.binary, args.most)


if __name__ == "__main__":
    sys.exit(main())
