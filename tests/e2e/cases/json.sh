# --json through the real binary: the report on a full set of fixtures, validated against
# docs/fluffyscan.schema.json and compared with what each layout keyword prints on the same fixtures; before
# the first run and without the files whose absence ends a display; strings that need escaping; each outside
# program run once; no configuration file looked at (strace); and the jq examples of the README, run as they
# are written there.
. "$(dirname "$0")/../harness.sh"

SRC=$(cd "$HERE/../.." && pwd)
SCHEMA=$SRC/docs/fluffyscan.schema.json
CHECK=$HERE/json/check.py
. "$HERE/json/machine.sh"

runs() { [ -f "$T/ran.$1" ] && /usr/bin/wc -l <"$T/ran.$1" || echo 0; }
expect_runs() { expect_true "$1 ran $(runs "$1") times, expected $2" [ "$(runs "$1")" -eq "$2" ]; }
check_report() { expect_true "the report passes $CHECK $*" /usr/bin/python3 "$CHECK" "$SCHEMA" "$OUT" "$@"; }

fs_begin json-agrees-with-the-display
machine
# Run from a terminal: a parent process named xterm, its font in the X resources of its own HOME.
printf '#!/bin/sh\n"$@"\n' >"$T/xterm"
chmod +x "$T/xterm"
FS_PREFIX=(/usr/bin/env -i HOME="$HOMEDIR" "$T/xterm")
printf 'XTerm*faceName: DejaVu Sans Mono\nXTerm*faceSize: 11\n' >"$HOMEDIR/.Xdefaults"
fs_run_once --json
expect_rc 0
expect_stderr ''
check_report
expect_runs whoami 1
expect_runs uname 1
expect_runs lspci 1
expect_runs gnome-shell 1
expect_true "desktopVersion from gnome-shell: $(jq -c .desktopVersion "$OUT")" [ "$(jq -r .desktopVersion "$OUT")" = "GNOME 43.9" ]
# The program never ran here: the report reads no configuration and makes none.
expect_true "--json made $(confdir)" [ ! -e "$(confdir)" ]
cp "$OUT" "$T/report"
# The same fixtures through the layout: one row for each member of the report, in its order.
fs_colors "$DEFAULT_COLORS"
fs_conf "$(/usr/bin/python3 -c 'import json,sys; [print("infoln nouwu " + k) for k in json.load(open(sys.argv[1]))]' "$T/report")"
fs_run_once --noascii --nocolor
cp "$OUT" "$T/display"
OUT=$T/report
check_report "$T/display"
expect_true "terminalEmulator and terminalFont compared with a value: $(jq -c '[.terminalEmulator, .terminalFont]' "$T/report")" \
  [ "$(jq -c '[.terminalEmulator, .terminalFont]' "$T/report")" = '["xterm","DejaVu Sans Mono 11"]' ]
FS_PREFIX=()
fs_end

fs_begin json-runs-its-programs-together
# whoami, uname and lspci each take 0.3 s: started together (lspci first), from the first start to the last end
# they take the time of one, not 0.9 s; and the report goes out in one write.
: >"$T/started"
for stub in whoami:ann uname:box lspci:'00:02.0 VGA compatible controller: Example Graphics 7 (rev 0c)'; do
  printf '#!/bin/sh\necho %s >>"%s"\n/bin/date +%%s%%3N >>"%s"\n/bin/sleep 0.3\necho "%s"\n/bin/date +%%s%%3N >>"%s"\n' \
    "${stub%%:*}" "$T/started" "$T/times" "${stub#*:}" "$T/times" >"$STUBS/${stub%%:*}"
  chmod +x "$STUBS/${stub%%:*}"
done
fs_run_once --json
SPAN=$(sort -n "$T/times" | sed -n '1p;$p' | tr '\n' ' ' | awk '{ print $2 - $1 }')
echo "--json with three 0.3 s programs: $SPAN ms from the first start to the last end"
expect_rc 0
expect_stderr ''
expect_true "the programs' answers in $(cat "$OUT")" /usr/bin/python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
sys.exit((r["username"], r["hostname"], r["GPU"]) != ("ann", "box", ["Example Graphics 7"]))' "$OUT"
expect_true "each program ran once: $(tr '\n' ' ' <"$T/started")" [ "$(sort "$T/started" | tr '\n' ' ')" = "lspci uname whoami " ]
expect_true "the three 0.3 s programs together take under 0.5 s ($SPAN ms)" [ "$SPAN" -lt 500 ]
# Which stub writes its log line first is up to the scheduler; the order the run starts them in is the
# order of their process ids, which the kernel hands out as the run clones them.
fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/strace -qq -f -e trace=execve -o "$T/execs" "$BIN" --json \
  </dev/null >/dev/null 2>&1
ORDER=$(grep -E 'execve\("[^"]*/(whoami|uname|lspci)"' "$T/execs" | sort -s -n -k1,1 |
  sed -E 's|^([0-9]+) +execve\("[^"]*/([a-z]+)".*|\1 \2|' | awk '!seen[$1]++ { print $2 }' | tr '\n' ' ')
expect_true "lspci started first: $ORDER" [ "${ORDER%% *}" = lspci ]
fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/strace -qq -e trace=write -o "$T/strace" "$BIN" --json \
  </dev/null >/dev/null 2>&1
expect_true "the report in one write: $(grep -c '^write(1,' "$T/strace") writes" [ "$(grep -c '^write(1,' "$T/strace")" = 1 ]
fs_end

fs_begin json-before-the-first-run-and-without-os-release-or-meminfo
fs_nofix /etc/os-release
fs_nofix /proc/meminfo
fs_unenv HOME
fs_run_once --json
expect_rc 0
check_report
expect_stderr $'Error: open /etc/os-release: No such file or directory\nopen /proc/meminfo: No such file or directory\nopen /proc/meminfo: No such file or directory\n'
expect_true "null distro and memory in $(cat "$OUT")" /usr/bin/python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
sys.exit(any(r[k] is not None for k in ("distro", "memoryUsed", "memoryAll", "memoryUsage", "swapUsage")))' "$OUT"
expect_true "--json without HOME made /.config" [ ! -e "$T/.root/.config" ]
fs_end

fs_begin json-reads-no-configuration
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/strace -f -qq -e trace=%file -o "$T/strace" "$BIN" --json \
  </dev/null >"$T/stdout" 2>"$T/stderr"
OUT=$T/stdout ERR=$T/stderr
expect_stderr ''
check_report
expect_true "strace saw the run" /bin/grep -q 'os-release' "$T/strace"
expect_true "--json looked at its configuration: $(/bin/grep -m1 .config/fluffyscan "$T/strace")" \
  /bin/sh -c "! /bin/grep -q .config/fluffyscan '$T/strace'"
fs_end

fs_begin json-escapes-every-control-character-and-replaces-ill-formed-utf-8
fs_stub whoami $'q"b\\s\x01\x1b[31m\x7f\xc3\xa9\xff\xed\xa0\x80\n'
fs_stub uname $'tab\there\n'
fs_run_once --json
expect_rc 0
check_report
expect_true "a control byte or ESC reached the report" /usr/bin/python3 -c '
import sys
raw = open(sys.argv[1], "rb").read()
raw.decode("utf-8")
sys.exit(any(b < 0x20 for b in raw[:-1]))' "$OUT"
expect_true "the names read back as written, ill-formed bytes as U+FFFD" /usr/bin/python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
sys.exit(not (r["username"] == "q\"b\\s\x01\x1b[31m\x7f\u00e9\ufffd\ufffd\ufffd\ufffd" and r["hostname"] == "tab\there"))' "$OUT"
fs_end

fs_begin json-ignores-the-logo-options
counted_stub whoami $'ann\n'
fs_run_once --json --ascii=~/art.txt --usepng --distro=arch --nouwu
expect_rc 0
expect_stderr ''
check_report
# The logo path's "~" costs no run of whoami: the user name is asked for once, for the username member.
expect_runs whoami 1
fs_end

# The README's jq examples: each "$ command" line of its jq block, run on the machine above, must print
# the lines that follow it there.
fs_begin json-readme-jq-examples
machine
ln -s "$BIN" "$STUBS/fluffyscan"
ln -s /usr/bin/jq "$STUBS/jq"
examples=0
while IFS= read -r -d '' example; do
  cmd=${example%%$'\n'*}
  expected=${example#*$'\n'}
  fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /bin/sh -c "$cmd" </dev/null >"$T/jq.out" 2>"$T/jq.err"
  expect_file "\"$cmd\"" "$T/jq.out" "$expected"
  expect_file "\"$cmd\" stderr" "$T/jq.err" ''
  examples=$((examples + 1))
done < <(/usr/bin/python3 - "$SRC/README.md" <<'PY'
import re, sys
block = re.search(r"<!-- jq examples -->\n(?:<!-- needs: .* -->\n)?```console\n(.*?)```", open(sys.argv[1]).read(), re.S).group(1)
for part in re.split(r"^\$ ", block, flags=re.M)[1:]:
    sys.stdout.write(part + "\0")
PY
)
expect_true "the README holds jq examples" [ "$examples" -ge 3 ]
fs_end
