# bios, board, chassis, brightness, datetime, terminalSize and users through the real binary: fixture DMI and
# backlight files, each missing and hostile; the clock against date(1) in the same time zone; the window size
# against stty(1) on the same pseudo-terminal; the logins against users(1) and who(1) on the same utmp file;
# the JSON report's size and users on the same terminal and utmp file.
. "$(dirname "$0")/../harness.sh"

rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }
expect_rows() { expect_stdout "$(rows "$@")"$'\n'; }
layout() { local k s=; for k in "$@"; do s+="infoln * $k"$'\n'; done; fs_conf "$s"; }
# value KEYWORD: the one value the program prints for KEYWORD, in $GOT.
value() {
  layout "$1"
  fs_run_once --noascii --nouwu
  GOT=$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" "$OUT")
}
DMI=/sys/class/dmi/id
# backlight NAME BRIGHTNESS MAX: one backlight folder.
backlight() {
  fs_rootfile "/sys/class/backlight/$1/brightness" "$2"$'\n'
  fs_rootfile "/sys/class/backlight/$1/max_brightness" "$3"$'\n'
}

fs_begin firmware-and-backlight
fs_colors "$DEFAULT_COLORS"
layout bios board chassis brightness
fs_rootfile $DMI/bios_vendor $'LENOVO\n'
fs_rootfile $DMI/bios_version $'N32ET86W (1.62 )\n'
fs_rootfile $DMI/bios_release $'1.62\n'
fs_rootfile $DMI/bios_date $'05/10/2023\n'
fs_rootfile $DMI/board_vendor $'LENOVO\n'
fs_rootfile $DMI/board_name $'20XW0026GE\n'
fs_rootfile $DMI/board_version $'Not Defined\n'
fs_rootfile $DMI/chassis_type $'10\n'
backlight intel_backlight 96000 120000
backlight acpi_video0 3 7
fs_run --noascii --nouwu
expect_rows 'LENOVO N32ET86W (1.62) 2023-05-10' 'LENOVO 20XW0026GE Not Defined' Notebook '43%, 80%'
expect_stderr ''
expect_rc 0
# Filler text, an unknown chassis number, a backlight without a maximum; and the uwu transform.
fs_rootfile $DMI/bios_vendor $'To be filled by O.E.M.\n'
fs_rootfile $DMI/board_version $'Default string\n'
fs_rootfile $DMI/chassis_type $'99\n'
fs_rootfile /sys/class/backlight/acpi_video0/max_brightness $'0\n'
fs_run --noascii
expect_rows 'N32ET86W (1.62) 2023-05-10' 'LENOVO 20XW0026GE' '' '80%'
fs_nofix /sys
fs_run --noascii --nouwu
expect_rows '' '' '' ''
expect_stderr ''
fs_end

fs_begin firmware-and-backlight-hostile
fs_colors "$DEFAULT_COLORS"
layout bios chassis brightness
FS_WRAP=(/usr/bin/timeout 20)
mkdir -p "$(fs_fixture $DMI)"
mkfifo "$(fs_fixture $DMI/bios_vendor)"
mkdir "$(fs_fixture $DMI/chassis_type)"
# 100 backlights: only the first 64 in name order are looked at.
for ((i = 100; i < 200; i++)); do backlight "bl$i" 1 2; done
fs_run --noascii --nouwu
expect_rows '' '' "$(printf '50%%, %.0s' {1..63})50%"
expect_rc 0
FS_WRAP=()
fs_end

# A BIOS date with no such day is shown as the firmware gives it; a brightness whose percentage passes 64 bits is
# no reading, left out of the display and the JSON alike, while the one next to it stays in both.
fs_begin firmware-impossible-values
fs_colors "$DEFAULT_COLORS"
layout bios brightness
fs_rootfile $DMI/bios_vendor $'LENOVO\n'
fs_rootfile $DMI/bios_date $'13/45/2020\n'
backlight a 18446744073709551614 1
backlight b 1 2
fs_run --noascii --nouwu
expect_rows 'LENOVO 13/45/2020' '50%'
fs_run_once --json
expect_true "the report's brightness in $(cat "$OUT")" /usr/bin/python3 -c '
import json, sys
sys.exit(json.load(open(sys.argv[1]))["brightness"] != [50])' "$OUT"
fs_nofix /sys/class/backlight/b
fs_run --noascii --nouwu
expect_rows 'LENOVO 13/45/2020' ''
fs_run_once --json
expect_true "no usable brightness in $(cat "$OUT")" /usr/bin/python3 -c '
import json, sys
sys.exit(json.load(open(sys.argv[1]))["brightness"] != [])' "$OUT"
fs_end

fs_begin datetime
fs_colors "$DEFAULT_COLORS"
# same_as_date WHAT: the value lies between date '+%F %T' run just before and just after, in the same root and
# environment (on a busy machine the run may take more than a second).
between() { [[ ! $1 < $2 && ! $1 > $3 ]]; }
same_as_date() {
  local before after
  before=$(fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /bin/date '+%F %T')
  value datetime
  after=$(fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /bin/date '+%F %T')
  expect_true "$1: datetime '$GOT', date said '$before' then '$after'" \
    between "$GOT" "$before" "$after"
  expect_true "$1: '$GOT' is a date and a time" grep -Eqx '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}' <<<"$GOT"
}
# /etc/localtime of a zone 13:45 ahead of UTC, then zones named by TZ, then none (UTC).
cp /usr/share/zoneinfo/Pacific/Chatham "$(fs_fixture /etc)/localtime" 2>/dev/null ||
  { mkdir -p "$(fs_fixture /etc)" && cp /usr/share/zoneinfo/Pacific/Chatham "$(fs_fixture /etc)/localtime"; }
same_as_date "/etc/localtime"
for tz in Asia/Kolkata :America/St_Johns EST5EDT '<+0530>-5:30' UTC ''; do
  fs_env TZ="$tz"
  same_as_date "TZ=$tz"
done
fs_unenv TZ
fs_nofix /etc/localtime
same_as_date "neither TZ nor /etc/localtime"
# TZDIR holds the zones a relative name is looked up in, with or without the leading ':'.
mkdir -p "$(fs_fixture /zones/Test)"
cp /usr/share/zoneinfo/Asia/Kathmandu "$(fs_fixture /zones/Test/Zone)"
for tz in Test/Zone :Test/Zone; do
  fs_env TZ="$tz" TZDIR=/zones
  same_as_date "TZ=$tz TZDIR=/zones"
done
fs_unenv TZ TZDIR
fs_end

# A FIFO where the zone file should be (named by TZ, found under TZDIR, or at /etc/localtime) never reaches the
# C library, which would wait on it for ever: the time is UTC, in the display and in the JSON alike. date(1)
# itself would wait, so the reference is date -u.
fs_begin datetime-fifo-zones
fs_colors "$DEFAULT_COLORS"
between() { [[ ! $1 < $2 && ! $1 > $3 ]]; }
FS_WRAP=(/usr/bin/timeout 20)
mkdir -p "$(fs_fixture /etc)" "$(fs_fixture /zones/Test)" "$(fs_fixture /srv)"
mkfifo "$(fs_fixture /etc/localtime)" "$(fs_fixture /zones/Test/Zone)" "$(fs_fixture /srv/fifo)"
for env in "TZ=/srv/fifo" "TZ=:/srv/fifo" "TZ=Test/Zone TZDIR=/zones" "TZ=:Test/Zone TZDIR=/zones" ""; do
  fs_unenv TZ TZDIR
  # shellcheck disable=SC2086
  [ -n "$env" ] && fs_env $env
  before=$(date -u '+%F %T')
  value datetime
  rc=$RC
  fs_run_once --json
  json=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["datetime"])' "$OUT" 2>&1)
  after=$(date -u '+%F %T')
  expect_true "${env:-/etc/localtime}: the run ended (status $rc, then $RC)" [ "$rc" = 0 -a "$RC" = 0 ]
  expect_true "${env:-/etc/localtime}: datetime '$GOT', date -u said '$before' then '$after'" between "$GOT" "$before" "$after"
  expect_true "${env:-/etc/localtime}: the JSON's datetime '$json' is UTC" between "$json" "$before" "$after"
done
fs_unenv TZ TZDIR
FS_WRAP=()
fs_end

fs_begin terminal-size
fs_colors "$DEFAULT_COLORS"
layout terminalSize
# A pseudo-terminal of the given size: the command's input, output and error, and its controlling terminal.
cat >"$T/onpty.py" <<'PY'
import fcntl, os, pty, struct, sys, termios
cols, rows = int(sys.argv[1]), int(sys.argv[2])
master, slave = pty.openpty()
if cols or rows:
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
pid = os.fork()
if pid == 0:
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.close(master)
    os.execv(sys.argv[3], sys.argv[3:])
os.close(slave)
out = b""
while True:
    try:
        data = os.read(master, 65536)
    except OSError:
        break
    if not data:
        break
    out += data
os.waitpid(pid, 0)
sys.stdout.buffer.write(out.replace(b"\r\n", b"\n"))
PY
for size in "120 40" "80 24" "1 1" "65535 65535"; do
  read -r cols lines <<<"$size"
  ours=$(fs_in_root /usr/bin/python3 "$T/onpty.py" "$cols" "$lines" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --noascii --nouwu)
  ref=$(fs_in_root /usr/bin/python3 "$T/onpty.py" "$cols" "$lines" /bin/stty size)
  expect_true "$size: terminalSize '$ours', expected '  ${cols}x${lines}'" [ "$ours" = "  ${cols}x${lines}$RST" ]
  expect_true "$size: stty size says '$ref'" [ "$ref" = "$lines $cols" ]
done
# A terminal that was never given a size: stty says "0 0", the value is empty.
ours=$(fs_in_root /usr/bin/python3 "$T/onpty.py" 0 0 /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --noascii --nouwu)
ref=$(fs_in_root /usr/bin/python3 "$T/onpty.py" 0 0 /bin/stty size)
expect_true "no size: terminalSize '$ours'" [ "$ours" = "  $RST" ]
expect_true "no size: stty size says '$ref'" [ "$ref" = "0 0" ]
# The report gives the same size as numbers, and null for none.
for size in "120 40" "0 0"; do
  read -r cols lines <<<"$size"
  ours=$(fs_in_root /usr/bin/python3 "$T/onpty.py" "$cols" "$lines" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --json |
    /usr/bin/python3 -c 'import json, sys; print(json.dumps(json.load(sys.stdin)["terminalSize"]))')
  want='{"columns": 120, "rows": 40}'
  [ "$cols" = 0 ] && want=null
  expect_true "$size: the report's terminalSize is '$ours', expected '$want'" [ "$ours" = "$want" ]
done
# Output into a file or a pipe from a terminal: the controlling terminal's size, as stty says of /dev/tty.
for size in "120 40" "0 0"; do
  read -r cols lines <<<"$size"
  for into in '>"$1"' '| /bin/cat >"$1"'; do
    fs_in_root /usr/bin/python3 "$T/onpty.py" "$cols" "$lines" /bin/sh -c \
      "/usr/bin/env -i ${FS_ENV[*]@Q} $BIN --noascii --nouwu $into" _ "$T/out" >/dev/null
    ours=$(cat "$T/out")
    fs_in_root /usr/bin/python3 "$T/onpty.py" "$cols" "$lines" /bin/sh -c "/bin/stty size </dev/tty $into" _ "$T/out" \
      >/dev/null
    ref=$(cat "$T/out")
    want="  ${cols}x${lines}$RST"
    [ "$cols" = 0 ] && want="  $RST"
    expect_true "$size, output $into: terminalSize '$ours', expected '$want'" [ "$ours" = "$want" ]
    expect_true "$size, output $into: stty size </dev/tty says '$ref'" [ "$ref" = "$lines $cols" ]
  done
  fs_in_root /usr/bin/python3 "$T/onpty.py" "$cols" "$lines" /bin/sh -c \
    "/usr/bin/env -i ${FS_ENV[*]@Q} $BIN --json >\"\$1\"" _ "$T/out" >/dev/null
  ours=$(/usr/bin/python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))["terminalSize"]))' "$T/out")
  want='{"columns": 120, "rows": 40}'
  [ "$cols" = 0 ] && want=null
  expect_true "$size: --json into a file gives terminalSize '$ours', expected '$want'" [ "$ours" = "$want" ]
done
# Output to a file with no controlling terminal: no terminal.
FS_WRAP=(/usr/bin/setsid --wait)
fs_run --noascii --nouwu
FS_WRAP=()
expect_rows ''
expect_stderr ''
fs_end

fs_begin users
fs_colors "$DEFAULT_COLORS"
layout users
# A process that is gone, for the record a crash left behind.
/bin/true &
wait $!
dead=$!
# utmp RECORD...: the utmp file from TYPE:PID:USER:LINE:SECONDS records, in file order.
utmp() {
  mkdir -p "$(fs_fixture /var/run)"
  python3 - "$(fs_fixture /var/run/utmp)" "$@" <<'PY'
import struct, sys
with open(sys.argv[1], "wb") as f:
    for r in sys.argv[2:]:
        kind, pid, user, line, secs = r.split(":")
        f.write(struct.pack("<h2xi32s4s32s256shhiii16s20x", int(kind), int(pid), line.encode(), line[-4:].encode(),
                            user.encode(), b"host", 0, 0, 0, int(secs), 0, b""))
PY
}
# Login order is not file order (slots are reused); bob has two sessions; a login process, a dead
# process and a record of a dead session are left out, and so is a user whose session's process is gone.
now=$(date +%s)
utmp 2:0:reboot:~:$((now - 9000)) 7:$$:carol:pts/3:$((now - 600)) 7:1:ann:tty1:$((now - 7200)) \
  6:$$:LOGIN:tty2:$((now - 5000)) 7:$$:bob:pts/0:$((now - 3600)) 8:$$:dan:pts/1:$((now - 3000)) \
  7:$dead:eve:pts/2:$((now - 2000)) 7:$$:bob:pts/4:$((now - 60))
fs_run --noascii --nouwu
expect_rows 'ann, bob, carol'
expect_stderr ''
expect_rc 0
# users and who read /var/run/utmp, the fixture, when given no file: then they too leave out dead sessions.
ref_users=$(fs_in_root /usr/bin/users)
expect_true "users(1) says '$ref_users'" [ "$ref_users" = "ann bob bob carol" ]
# In a locale of its own, so that who prints sortable ISO dates, whatever this machine's locale.
ref_who=$(fs_in_root /usr/bin/env LC_ALL=C.UTF-8 /usr/bin/who | sort -s -k3,4 | awk '!seen[$1]++ { printf "%s%s", sep, $1; sep = ", " }')
expect_true "who(1) in login order says '$ref_who'" [ "$ref_who" = "ann, bob, carol" ]
# A name holding ", " is one user: the display joins names with ", ", the report keeps each one whole.
utmp 7:$$:ann:tty1:$((now - 60)) "7:$$:li, wei:pts/0:$((now - 30))"
fs_run --noascii --nouwu
expect_rows 'ann, li, wei'
fs_run --json
expect_true "the report's users in $(cat "$OUT")" /usr/bin/python3 -c '
import json, sys
sys.exit(json.load(open(sys.argv[1]))["users"] != ["ann", "li, wei"])' "$OUT"
# No utmp file, an empty one, a directory in its place, a piece of a record.
fs_nofix /var/run/utmp
fs_run --noascii --nouwu
expect_rows ''
utmp
fs_run --noascii --nouwu
expect_rows ''
head -c 383 /dev/zero >"$(fs_fixture /var/run/utmp)"
fs_run --noascii --nouwu
expect_rows ''
rm "$(fs_fixture /var/run/utmp)" && mkdir "$(fs_fixture /var/run/utmp)"
fs_run --noascii --nouwu
expect_rows ''
expect_stderr ''
fs_end

# 60,000 sessions of distinct users, all alive: read in linear time, every one of them shown, as users(1) lists
# them from the same file.
fs_begin users-many
fs_colors "$DEFAULT_COLORS"
layout users
mkdir -p "$(fs_fixture /var/run)"
python3 - "$(fs_fixture /var/run/utmp)" "$$" <<'PY'
import struct, sys
with open(sys.argv[1], "wb") as f:
    for i in range(60000):
        f.write(struct.pack("<h2xi32s4s32s256shhiii16s20x", 7, int(sys.argv[2]), b"pts/%d" % i, b"%04d" % (i % 10000),
                            b"user%05d" % i, b"host", 0, 0, 0, 1700000000 + i, 0, b""))
PY
fs_in_root /bin/bash -c 't0=$(date +%s%N); "$@" >/tmp/out 2>/tmp/err; echo $((($(date +%s%N) - t0) / 1000000)) >/tmp/ms' \
  _ /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --noascii --nouwu </dev/null
ms=$(cat "$T/.root/tmp/ms")
limit=500
sanitized_binary() { grep -q __asan_init "$BIN"; }
sanitized_binary && limit=2000
echo "users over 60,000 records: $ms ms (limit $limit)"
expect_true "60,000 records read in $ms ms, not under $limit" [ "$ms" -lt "$limit" ]
want=$(python3 -c 'print(", ".join("user%05d" % i for i in range(60000)))')
expect_true "all 60,000 users in login order" [ "$(sed -e 's/^  //' -e "s/$ESC\\[0m\$//" "$T/.root/tmp/out")" = "$want" ]
ref=$(fs_in_root /usr/bin/users | tr ' ' '\n' | sort -u | wc -l)
expect_true "users(1) lists 60000 distinct names (got $ref)" [ "$ref" = 60000 ]
fs_end
