# The fleet report (contrib/ansible/fleet-report.yml) over real SSH: three hosts made here, each an sshd on a
# loopback address of one private network namespace, with a name (UTS namespace), an os-release, memory, a
# dpkg database and /etc/ansible/facts.d of its own (mount namespace); real ansible-core puts the fact on each
# and writes the table, which must match each host's own fluffyscan --json. Nothing it starts outlives it.
. "$(dirname "$0")/../harness.sh"
SRC=$(cd "$HERE/../.." && pwd)

for tool in /usr/sbin/sshd /usr/bin/ssh /usr/bin/ssh-keygen /usr/lib/openssh/sftp-server /usr/bin/ansible-playbook \
  /bin/ip; do
  if [ ! -x "$tool" ]; then
    echo "FAILED: $tool is missing (listed in .ci/packages/fleet.txt)" >&2
    exit 1
  fi
done

fs_begin fleet-report
# The three hosts: a Debian, an Ubuntu in a podman container and a Fedora, with memory and packages apart.
mkdir -p "$T/host1" "$T/host2" "$T/host3"
printf 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nNAME="Debian GNU/Linux"\nVERSION_ID="12"\nID=debian\n' \
  >"$T/host1/os-release"
printf 'PRETTY_NAME="Ubuntu 24.04.1 LTS"\nNAME="Ubuntu"\nVERSION_ID="24.04"\nID=ubuntu\nID_LIKE=debian\n' \
  >"$T/host2/os-release"
printf 'NAME="Fedora Linux"\nVERSION="41 (Server Edition)"\nID=fedora\nPRETTY_NAME="Fedora Linux 41 (Server Edition)"\n' \
  >"$T/host3/os-release"
MEM=(16303488:8000000:12000000 4030060:1000000:2500000 65758012:40000000:50000000)
# Packages as dpkg records them: N installed, then one removed that left its configuration files.
stanzas() {
  local i
  for i in $(seq "$1"); do
    printf 'Package: fleet-tool%s\nStatus: install ok installed\nPriority: optional\nSection: utils\n' "$i"
    printf 'Installed-Size: %s\nMaintainer: Fleet <fleet@users.invalid>\nArchitecture: amd64\nVersion: 1.%s-1\n' \
      $((i * 12)) "$i"
    printf 'Description: fixture package %s\n\n' "$i"
  done
  printf 'Package: fleet-gone\nStatus: deinstall ok config-files\nPriority: optional\nSection: utils\n'
  printf 'Maintainer: Fleet <fleet@users.invalid>\nArchitecture: amd64\nVersion: 2.0-1\n'
  printf 'Conffiles:\n /etc/fleet-gone.conf 0123456789abcdef0123456789abcdef\nDescription: removed fixture package\n\n'
}
for n in 1 2 3; do
  IFS=: read -r total free avail <<<"${MEM[n - 1]}"
  printf 'MemTotal:       %s kB\nMemFree:        %s kB\nMemAvailable:   %s kB\nSwapTotal:             0 kB\nSwapFree:              0 kB\n' \
    "$total" "$free" "$avail" >"$T/host$n/meminfo"
done
stanzas 3 >"$T/host1/dpkg-status"
stanzas 7 >"$T/host2/dpkg-status"
# dpkg's own count of each, to compare the hosts' with.
for n in 1 2; do
  mkdir -p "$T/host$n/admin" && cp "$T/host$n/dpkg-status" "$T/host$n/admin/status"
  dpkg-query --admindir="$T/host$n/admin" -W -f '${db:Status-Abbrev}\n' | grep -c '^.i' >"$T/host$n/dpkg-count"
done
echo 0 >"$T/host3/dpkg-count"
printf 'engine="podman-4.3.1"\n' >"$T/host2/containerenv"

# Bounded in time, within the suite's 300 s a case: the whole fleet 270 s, the playbook 200 s of them.
timeout -k 10 270 "${FS_NS[@]}" "$T" /usr/bin/unshare -n /bin/bash "$HERE/fleet/net.sh" "$T" "$BIN" \
  "$SRC/contrib/ansible/fleet-report.yml" >"$T/net.out" 2>&1
RC=$?
expect_rc 0
[ "$RC" = 0 ] || cat "$T/net.out"
expect_file "links in the private network namespace" "$T/links" $'lo:\n'
for n in 1 2 3; do
  expect_true "host$n holds the fact the play put there" cmp -s "$SRC/contrib/ansible/fluffyscan.fact" "$T/host$n.fact"
done
expect_true "the play wrote nothing into this machine's /etc/ansible" test ! -e /etc/ansible/facts.d/fluffyscan.fact
expect_true "the table differs from the hosts' own --json" /usr/bin/python3 - "$T" <<'PY'
import csv, json, re, sys
t = sys.argv[1]
elapsed = float(open(f"{t}/json.end").read()) - float(open(f"{t}/playbook.start").read())
md = [l for l in open(f"{t}/report/fleet-report.md").read().splitlines()]
rows_csv = list(csv.reader(open(f"{t}/report/fleet-report.csv", newline="")))
header = ["host", "distribution", "kernel", "uptime", "memory", "packages", "container/vm"]
bad = []
if md[0] != "| " + " | ".join(header) + " |" or md[1] != "|---" * 7 + "|":
    bad.append(f"Markdown header: {md[:2]}")
if rows_csv[0] != header:
    bad.append(f"CSV header: {rows_csv[0]}")
md_rows = [[c.strip() for c in l.strip("|").split(" | ")] for l in md[2:]]
if len(md_rows) != 3 or len(rows_csv) != 4:
    bad.append(f"{len(md_rows)} Markdown rows, {len(rows_csv) - 1} CSV rows, not 3")
expected_mem = {1: (16303488 - 12000000, 16303488), 2: (4030060 - 2500000, 4030060),
                3: (65758012 - 50000000, 65758012)}
for n, (m, c) in enumerate(zip(md_rows, rows_csv[1:]), start=1):
    r = json.load(open(f"{t}/host{n}.json"))
    if r["hostname"] != f"host{n}":
        bad.append(f"host{n} answered as {r['hostname']!r}")
    used, total = r["memoryUsage"]["used"], r["memoryUsage"]["total"]
    if (used // 1024, total // 1024) != expected_mem[n]:
        bad.append(f"host{n}: --json memory {used}/{total} is not its own /proc/meminfo")
    managers = ", ".join(f"{k} {v}" for k, v in sorted(r["packages"].items()) if k != "total" and v)
    want = [f"host{n}", r["distro"], r["kernel"], None, f"{used // 1048576} / {total // 1048576} MiB",
            f"{r['packages']['total']}" + (f" ({managers})" if managers else ""), f"{r['container']} / {r['vm']}"]
    h, mi, s = map(int, re.fullmatch(r"(\d+)h (\d+)m (\d+)s", m[3]).groups())
    # The table's uptime was read before the host's own report, at most the run's length earlier.
    for what, seconds in (("Markdown", h * 3600 + mi * 60 + s), ("CSV", int(c[3]))):
        if not 0 <= r["uptime"] - seconds <= elapsed + 1:
            bad.append(f"host{n}: {what} uptime {seconds}, --json {r['uptime']} ({elapsed:.1f} s apart at most)")
    for i, w in enumerate(want):
        if w is not None and (m[i] != w or c[i] != w):
            bad.append(f"host{n} {header[i]}: Markdown {m[i]!r}, CSV {c[i]!r}, --json gives {w!r}")
for b in bad:
    print("---", b)
print(f"table against --json: {len(md_rows)} hosts, playbook and reports in {elapsed:.1f} s")
sys.exit(1 if bad else 0)
PY
# The hosts differ as the fixtures make them: distributions, packages (as dpkg-query counts them) and the
# container.
expect_true "the hosts' reports do not differ as their fixtures do" /usr/bin/python3 -c '
import json, sys
r = [json.load(open(f"{sys.argv[1]}/host{n}.json")) for n in (1, 2, 3)]
sys.exit(not ([x["distro"] for x in r] == ["Debian GNU/Linux 12 (bookworm)", "Ubuntu 24.04.1 LTS",
    "Fedora Linux 41 (Server Edition)"] and [x["packages"]["dpkg"] for x in r] == [3, 7, 0]
    and [int(open(f"{sys.argv[1]}/host{n}/dpkg-count").read()) for n in (1, 2, 3)] == [3, 7, 0]
    and r[1]["container"] == "podman" and r[0]["container"] != "podman"))' "$T"
# Everything the fleet started has ended: no process names this test's folder.
sleep 0.5
left=$(ps -eo pid=,args= | grep -F "${T##*/}" | grep -v grep || true)
expect_true "processes outlived the fleet: $left" test -z "$left"
# Ended here all the same, by their PIDs, so that a failure leaves nothing running.
[ -z "$left" ] || kill $(awk '{print $1}' <<<"$left") 2>/dev/null
fs_end
