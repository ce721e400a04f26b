# The Ansible local fact (contrib/ansible/fluffyscan.fact) under Debian's ansible-core: the setup module on
# localhost, connection local, with a fact_path that is this test's own folder, must carry the same values
# under ansible_local.fluffyscan as fluffyscan --json prints on the same fixtures.
. "$(dirname "$0")/../harness.sh"

SRC=$(cd "$HERE/../.." && pwd)
. "$HERE/json/machine.sh"

if [ ! -x /usr/bin/ansible ]; then
  echo "FAILED: /usr/bin/ansible is missing (ansible-core, listed in .ci/packages/json.txt)" >&2
  exit 1
fi

fs_begin ansible-local-fact
machine
# A locale that Python can set in any root; Ansible refuses to start without one.
fs_env LANG=C.UTF-8
mkdir -p "$T/facts.d"
cp "$SRC/contrib/ansible/fluffyscan.fact" "$T/facts.d/"
ln -s "$BIN" "$STUBS/fluffyscan"
printf 'localhost ansible_connection=local ansible_python_interpreter=/usr/bin/python3\n' >"$T/inventory"
fs_run_once --json
cp "$OUT" "$T/report"
# Ansible needs a shell and Python from the system; the fixture root has both under /usr.
fs_in_root /usr/bin/env -i "${FS_ENV[@]}" PATH="$STUBS:/usr/bin:/bin" ANSIBLE_LOCAL_TEMP="$T/ansible-local" \
  ANSIBLE_REMOTE_TEMP="$T/ansible-remote" ANSIBLE_NOCOLOR=1 /usr/bin/ansible localhost -i "$T/inventory" \
  -m ansible.builtin.setup -a "fact_path=$T/facts.d filter=ansible_local" --tree "$T/tree" \
  </dev/null >"$T/ansible.out" 2>"$T/ansible.err"
RC=$?
expect_rc 0
[ "$RC" = 0 ] || cat "$T/ansible.out" "$T/ansible.err"
expect_true "ansible_local.fluffyscan differs from --json" /usr/bin/python3 - "$T/tree/localhost" "$T/report" <<'PY'
import json, sys
from datetime import datetime

facts = json.load(open(sys.argv[1]))["ansible_facts"]["ansible_local"]["fluffyscan"]
report = json.load(open(sys.argv[2]))
bad = [k for k in report if k not in facts] + [k for k in facts if k not in report]
for key, value in report.items():
    if key not in facts:
        continue
    got = facts[key]
    if key == "datetime":
        # The clock moves on between the two runs.
        t = lambda s: datetime.strptime(s, "%Y-%m-%d %H:%M:%S")  # noqa: E731
        same = abs((t(got) - t(value)).total_seconds()) < 120
    elif key == "diskUsage":
        # The test's root is on the machine's own disk, where other programs write meanwhile.
        same = {k: v for k, v in got.items() if k not in ("used", "percent")} == \
               {k: v for k, v in value.items() if k not in ("used", "percent")}
    elif key == "disks":
        # Likewise for every disk: its mount, type and size.
        same = [{k: v for k, v in d.items() if k not in ("used", "percent")} for d in got] == \
               [{k: v for k, v in d.items() if k not in ("used", "percent")} for d in value]
    elif key == "cpuUsage":
        # Two measurements: the same where there is none, a percentage in both where there is.
        same = (got is None) == (value is None)
    elif key == "cpuFrequency":
        # The current clock moves; the maximum stays.
        same = (got is None) == (value is None) and (value is None or got["max"] == value["max"])
    elif key == "locale":
        # Ansible sets LANG and LC_ALL for what it runs to a locale of its choosing (C.utf8 or C.UTF-8).
        same = got.lower().replace("-", "") == value.lower().replace("-", "")
    else:
        same = got == value
    if not same:
        bad.append(f"{key}: ansible {got!r}, --json {value!r}")
for b in bad:
    print("---", b)
sys.exit(1 if bad else 0)
PY
# The fact is the fixture machine's, not a run that found nothing.
expect_true "the fact lacks the fixture values" /usr/bin/python3 -c '
import json, sys
f = json.load(open(sys.argv[1]))["ansible_facts"]["ansible_local"]["fluffyscan"]
sys.exit(not (f["hostname"] == "box" and f["packages"]["dpkg"] == 2 and f["memoryUsage"]["percent"] == 40))' "$T/tree/localhost"
fs_end
