#!/usr/bin/env python3
"""The rooms of src/ point one way: no include circle between folders, at any depth.

Every folder is a room; a file's includes of "room/..." are edges from its room. At each depth the rooms are
cut to that many path parts (src/utils/picture/x.cpp is in utils at depth 1, utils/picture at depth 2), and
the edges between different rooms of one depth must form no circle. Prints each circle found; exit 1 then.
"""
import re
import sys
from pathlib import Path

src = Path(sys.argv[1] if len(sys.argv) > 1 else "src")
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

edges = set()  # (from folder parts, to folder parts)
for f in sorted(src.rglob("*")):
    if f.suffix not in (".h", ".cpp") or not f.is_file():
        continue
    here = f.relative_to(src).parent.parts
    for target in include.findall(f.read_text(errors="replace")):
        there = Path(target).parent.parts
        if (src / target).is_file() and there:
            edges.add((here, there))

depth = max((len(p) for e in edges for p in e), default=0)
found = []
for d in range(1, depth + 1):
    graph = {}
    for a, b in edges:
        if len(a) < d or len(b) < d:
            continue
        a, b = a[:d], b[:d]
        if a != b:
            graph.setdefault(a, set()).add(b)
    # Depth-first search for a back edge; each circle reported once, by its smallest room.
    state = {}

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                circle = path[path.index(nxt):] + [nxt]
                found.append(" -> ".join("/".join(p) for p in circle))
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])

for circle in found:
    print("include circle:", circle)
sys.exit(1 if found else 0)
