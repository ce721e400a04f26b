#!/usr/bin/env python3
"""Writes a dpkg database (status file and journal in updates/) such as an interrupted run of dpkg leaves.

usage: make_dpkg_fixture.py ADMINDIR [--no-journal]

The status file holds packages in every state, "Multi-Arch: same" pairs and a package of architecture all; the
journal then configures unpacked packages, removes some, installs new ones, removes one architecture of a pair
and cross-grades the package of architecture all, one record per file as dpkg writes them, some twice.
"""
import os
import sys

STATES = ["install ok installed", "hold ok installed", "deinstall ok config-files", "install ok unpacked",
          "install reinstreq half-installed", "deinstall ok installed",
          "install ok half-configured", "purge ok not-installed"]


def stanza(name, status, arch="amd64", multiarch=None):
    lines = [f"Package: {name}", f"Status: {status}", "Priority: optional", "Section: misc",
             "Maintainer: Nobody <nobody@example.org>", f"Architecture: {arch}"]
    if multiarch:
        lines.append(f"Multi-Arch: {multiarch}")
    lines += ["Version: 1.0-1", f"Description: package {name}", " A longer description.", " Status: not a field"]
    return "\n".join(lines) + "\n"


def main():
    admin = sys.argv[1]
    journal = "--no-journal" not in sys.argv[2:]
    os.makedirs(os.path.join(admin, "updates"), exist_ok=True)
    status = [stanza(f"p{i}", STATES[i % len(STATES)]) for i in range(300)]
    for i in range(20):
        for arch in ("amd64", "i386"):
            status.append(stanza(f"lib{i}", STATES[i % 3], arch, "same"))
    status.append(stanza("tool", "install ok installed", "all", "foreign"))
    with open(os.path.join(admin, "status"), "w") as f:
        f.write("\n".join(status))
    if not journal:
        return
    records = []
    records += [stanza(f"p{i}", "install ok installed") for i in range(3, 300, 9)]  # unpacked -> installed
    records += [stanza(f"p{i}", "deinstall ok config-files") for i in range(0, 300, 27)]  # removed
    records += [stanza(f"new{i}", "install ok unpacked") for i in range(10)]
    records += [stanza(f"new{i}", "install ok installed") for i in range(5)]  # half of them configured too
    records += [stanza(f"lib{i}", "purge ok not-installed", "i386", "same") for i in range(0, 20, 3)]
    records.append(stanza("tool", "install ok installed", "amd64", "foreign"))  # a cross-grade
    for n, r in enumerate(records):
        with open(os.path.join(admin, "updates", f"{n:04d}"), "w") as f:
            f.write(r)


if __name__ == "__main__":
    main()
