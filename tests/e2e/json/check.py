"""Checks one `fluffyscan --json` report: its framing, the schema, and that every value says what the layout
keyword of the same name printed on the same fixtures.

usage: check.py SCHEMA REPORT [DISPLAY]
DISPLAY holds the display of a layout with one "infoln nouwu KEYWORD" row per member of the report, in the
report's order, run with --noascii: each row is two blanks, the value and the reset.
A keyword whose value is a text or a count shown as digits needs nothing here; any other needs a rule in
DISPLAY_RULES.
"""
import json
import re
import sys
from datetime import datetime

import jsonschema

RESET = "\x1b[0m"


def size(b):
    if b < 1024:
        return f"{b} B"
    units = ["KiB", "MiB", "GiB", "TiB", "PiB", "EiB"]
    u = 0
    while u + 1 < len(units) and b >> (10 * (u + 2)) != 0:
        u += 1
    return f"{b / (1 << (10 * (u + 1))):.2f} {units[u]}"


def usage(v):
    return "" if v is None else f"{size(v['used'])} / {size(v['total'])} ({v['percent']}%)"


def pretty(s):
    parts = [f"{n} {unit}{'' if n == 1 else 's'}"
             for n, unit in ((s // 86400, "day"), (s % 86400 // 3600, "hour"), (s % 3600 // 60, "min")) if n]
    return ", ".join(parts) or f"{s} {'sec' if s == 1 else 'secs'}"


def cpu(v):
    if v is None:
        return ""
    text = f"{v['name']} ({v['count']})"
    if v["maxFrequencyKHz"] is not None:
        text += f" @ {v['maxFrequencyKHz'] / 1e6:.2f} GHz"
    return text


def gigahertz(hz):
    return f"{hz / 1e9:.2f} GHz"


def cpu_frequency(v):
    if v is None:
        return ""
    return " / ".join(gigahertz(v[k]) for k in ("current", "max") if v[k] is not None)


def blocks(first):
    return "".join(f"\x1b[{40 + c if c < 8 else 92 + c}m   " for c in first)


def mebibytes(b):
    # The display divides KiB by 1024, dropping the fraction toward zero.
    kib = b // 1024
    return str(abs(kib) // 1024 * (1 if kib >= 0 else -1))


def disk_total_type(text):
    used_total, _, rest = text.partition(" (")
    return used_total.split(" / ")[1], rest.partition(") - ")[2]


def disk_mount_total_type(text):
    mount, _, rest = text.partition(" ")
    return (mount, *disk_total_type(rest))


# What the display prints for a typed value. Each rule takes the report's value and gives the display's text;
# a rule may instead be a pair (function of the value, function of the display text) that compares both sides
# through one view, for facts that change between the two runs.
DISPLAY_RULES = {
    "uptime": lambda s: "0h 0m 0s" if s is None else f"{s // 3600}h {s % 3600 // 60}m {s % 60}s",
    "memoryUsed": mebibytes,
    "memoryAll": mebibytes,
    "GPU": lambda names: "".join(names or []),
    "cpu": cpu,
    "cpuFrequency": cpu_frequency,
    # Two measurements: whether there is one, and its form.
    "cpuUsage": (lambda v: "" if v is None else "N%", lambda text: "N%" if re.fullmatch(r"\d+%", text) else text),
    "memoryUsage": usage,
    "swapUsage": lambda v: "Disabled" if v is not None and v["total"] == 0 else usage(v),
    # Space on the test's root changes as other programs write: its total and type are compared.
    "diskUsage": (lambda v: v and (size(v["total"]), v["type"] or ""), lambda text: text and disk_total_type(text)),
    # As diskUsage: the space in use changes as other programs write, so mount, size and type are compared.
    "disks": (lambda ds: [(d["mount"], size(d["size"]), d["type"]) for d in ds],
              lambda text: [disk_mount_total_type(t) for t in text.split(", ")] if text else []),
    "localIp": lambda v: "" if v is None else f"{v['address']}/{v['prefixLength']}",
    "battery": lambda bs: ", ".join(f"{b['capacity']}%" + (f" [{b['status']}]" if b["status"] else "") for b in bs),
    "resolution": lambda ms: ", ".join(m["mode"] for m in ms),
    "processes": lambda n: "" if n is None else str(n),
    "loadavg": (lambda v: v, lambda text: [float(x) for x in text.split(" ")] if text else None),
    "uptimePretty": lambda s: "" if s is None else pretty(s),
    "palette": blocks,
    "paletteBright": blocks,
    "brightness": lambda ps: ", ".join(f"{p}%" for p in ps),
    "terminalSize": lambda v: "" if v is None else f"{v['columns']}x{v['rows']}",
    "users": lambda names: ", ".join(names),
    "gpus": lambda names: ", ".join(names),
    "gpuDriver": lambda names: ", ".join(names),
    "cpuTemp": lambda c: "" if c is None else f"{c:.1f}\u00b0C",
    "packages": lambda v: ", ".join(f"{n} ({m})" for m, n in v.items() if m != "total" and n),
    # The clock moves on between the two runs: a few seconds apart is the same reading.
    "datetime": (lambda v: v and datetime.strptime(v, "%Y-%m-%d %H:%M:%S"),
                 lambda text: text and datetime.strptime(text, "%Y-%m-%d %H:%M:%S")),
}


def same(key, a, b):
    if key == "datetime" and a and b:
        return abs((a - b).total_seconds()) <= 5
    return a == b


def main():
    schema_path, report_path = sys.argv[1], sys.argv[2]
    failures = []
    raw = open(report_path, "rb").read()
    if not raw.endswith(b"\n") or raw.count(b"\n") != 1:
        failures.append(f"the report is not one line ending in a line feed: {raw[-40:]!r}")
    report = json.loads(raw)  # strict: json.loads takes RFC 8259 text and fails on anything else
    schema = json.load(open(schema_path))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema, format_checker=jsonschema.Draft202012Validator.FORMAT_CHECKER)
    for error in validator.iter_errors(report):
        failures.append(f"schema: {'/'.join(map(str, error.absolute_path))}: {error.message}")
    # Each keyword is in the schema, and the schema holds nothing else.
    missing = [k for k in report if k not in schema["properties"]]
    extra = [k for k in schema["properties"] if k not in report]
    if missing:
        failures.append(f"keywords the schema does not describe: {missing}")
    if extra:
        failures.append(f"schema fields the report does not have: {extra}")

    if len(sys.argv) > 3:
        rows = open(sys.argv[3], encoding="utf-8", errors="surrogateescape").read().split("\n")
        if rows[-1] == "":
            rows.pop()
        if len(rows) != len(report):
            failures.append(f"{len(rows)} display rows for {len(report)} keywords")
        for (key, value), row in zip(report.items(), rows):
            if not row.startswith("  ") or not row.endswith(RESET):
                failures.append(f"{key}: display row not framed as expected: {row!r}")
                continue
            shown = row[2:-len(RESET)]
            rule = DISPLAY_RULES.get(key)
            if rule is None:
                # A text as it is, a count as its digits; anything else needs its own rule.
                if isinstance(value, bool) or not (value is None or isinstance(value, (str, int))):
                    failures.append(f"{key}: a typed value needs a rule in DISPLAY_RULES of {__file__}")
                    continue
                rule = lambda v: "" if v is None else str(v)  # noqa: E731
            to_json, to_display = rule if isinstance(rule, tuple) else (rule, lambda t: t)
            a, b = to_json(value), to_display(shown)
            if not same(key, a, b):
                failures.append(f"{key}: report {value!r} reads as {a!r}; the display printed {shown!r}")
    for f in failures:
        print("--- " + f)
    sys.exit(1 if failures else 0)


main()
