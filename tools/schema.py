#!/usr/bin/env python3
"""The JSON schema's parts that the keyword and package-manager tables decide, made from those tables.

    schema.py TABLES SCHEMA           check: exit 1, saying what differs, when SCHEMA is not what the tables make
    schema.py TABLES SCHEMA --write   make it so (make schema)

TABLES is the program that prints the tables (tools/keyword-tables.cpp). From them: the report's required
members, in table order; one member for each package manager's keyword and one in the packages object for each
manager; no member for a keyword that is gone. Every other keyword's member, with its description and type,
is written by hand; one that is missing is named.
"""
import json
import subprocess
import sys


def manager_member(name):
    return {"description": f"Installed packages of {name} (0 when it is absent); null when they cannot be counted.",
            "$ref": "#/$defs/count"}


def made(schema, rows):
    keywords = [r[0] for r in rows]
    managers = [(r[0], r[1]) for r in rows if len(r) > 1]
    schema["required"] = keywords
    props = schema["properties"]
    # The members in table order: those written by hand keep their text.
    ordered = {}
    for keyword, *manager in rows:
        if manager:
            ordered[keyword] = manager_member(manager[0])
        elif keyword in props:
            ordered[keyword] = props[keyword]
    schema["properties"] = ordered
    packages = ordered.get("packages")
    if packages is not None:
        packages["required"] = [m for _, m in managers] + ["total"]
        packages["properties"] = {m: {"$ref": "#/$defs/count"} for _, m in managers}
        packages["properties"]["total"] = {"type": "integer", "minimum": 0}
        packages["additionalProperties"] = False
    return schema, [k for k in keywords if k not in ordered]


def main():
    tables, path = sys.argv[1], sys.argv[2]
    write = "--write" in sys.argv[3:]
    rows = [line.split("\t") for line in subprocess.run([tables], check=True, capture_output=True,
                                                          text=True).stdout.splitlines()]
    text = open(path, encoding="utf-8").read()
    schema, missing = made(json.loads(text), rows)
    for keyword in missing:
        print(f"{path}: no member for the keyword {keyword}: add its description and type under properties")
    wanted = json.dumps(schema, indent=2, ensure_ascii=False) + "\n"
    if write:
        if wanted != text:
            open(path, "w", encoding="utf-8").write(wanted)
    elif wanted != text:
        old, new = set(json.loads(text)["properties"]), set(schema["properties"])
        print(f"{path} does not agree with the keyword and package-manager tables"
              f" (members to add: {sorted(new - old) or 'none'}, to drop: {sorted(old - new) or 'none'},"
              " or their order or the generated parts differ): run make schema")
        return 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
