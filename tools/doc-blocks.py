#!/usr/bin/python3
"""Writes a bash script that runs every command block of README.md and docs/*.md as written.

A command block is a fenced block marked sh (its lines are the script) or console (its "$ " lines are the
commands; the other lines are what they print). Each runs in a shell of its own from the top of the tree, in
file order, and must succeed. An HTML comment on the line before a fence says more:
  <!-- not run: REASON -->   the block is not run, and REASON is printed;
  <!-- needs: PKG ... -->    the Debian packages are installed first (apt-get).
The script prints one line a block and, at the end, how many ran and how many were left out; a block that
is neither run nor marked cannot exist, as every unmarked block is run.

  tools/doc-blocks.py [TREE] > script.sh
"""
import pathlib
import re
import shlex
import sys

tree = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
pages = [tree / "README.md"] + sorted((tree / "docs").glob("*.md"))
out = ["set -uo pipefail", "ran=0 left=0"]
for page in pages:
    lines = page.read_text(encoding="utf-8").split("\n")
    i = 0
    while i < len(lines):
        fence = re.match(r"^```(\w*)\s*$", lines[i])
        if not fence:
            i += 1
            continue
        start, kind = i, fence.group(1)
        end = i + 1
        while end < len(lines) and lines[end] != "```":
            end += 1
        body = lines[start + 1:end]
        i = end + 1
        if kind not in ("sh", "console"):
            continue
        where = f"{page.relative_to(tree)}:{start + 1}"
        note = lines[start - 1] if start > 0 else ""
        skipped = re.match(r"^<!-- not run: (.*) -->$", note)
        if skipped:
            out.append(f"echo {shlex.quote(f'left out: {where} ({skipped.group(1)})')}; left=$((left + 1))")
            continue
        script = body if kind == "sh" else [line[2:] for line in body if line.startswith("$ ")]
        needs = re.match(r"^<!-- needs: (.*) -->$", note)
        if needs:
            pkgs = " ".join(shlex.quote(p) for p in needs.group(1).split())
            install = f"DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends {pkgs} >/dev/null"
            script = [install] + script
        text = "set -e\n" + "\n".join(script) + "\n"
        out.append(f"echo {shlex.quote(f'--- {where}')}")
        out.append(f"(bash -c {shlex.quote(text)}) || {{ echo {shlex.quote(f'FAILED: the block at {where}')}; exit 1; }}")
        out.append("ran=$((ran + 1))")
out.append('echo "command blocks: $ran run, $left left out"')
out.append('[ "$ran" -gt 0 ] || { echo "FAILED: no command block was run"; exit 1; }')
print("\n".join(out))
