# disks against df -B1 on real file systems mounted in the run's own root: an ext4 image as /, two subvolumes of
# a btrfs image (/home, /data: a device each, as df tells them apart), an ext4 image on a mount point with a
# blank, and what is left out: the root's device mounted again further out, a squashfs image (a snap) and a
# tmpfs. Where loop devices or the tools are not there the case is skipped, and says why.
. "$(dirname "$0")/../harness.sh"

LOOPS=()
skip() {
  echo "SKIPPED: disks: $1"
  for l in "${LOOPS[@]}"; do /usr/sbin/losetup -d "$l"; done
  [ -n "${T:-}" ] && rm -rf "$T"
  trap - EXIT
  exit 77
}
for tool in /usr/sbin/mkfs.ext4 /usr/sbin/mkfs.btrfs /usr/bin/btrfs /usr/bin/mksquashfs /usr/sbin/losetup /usr/bin/jq; do
  [ -x "$tool" ] || skip "$tool is not installed (packages e2fsprogs, btrfs-progs, squashfs-tools, mount, jq)"
done

fs_begin disks
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * disks\n'
trap 'for l in "${LOOPS[@]}"; do /usr/sbin/losetup -d "$l"; done; rm -rf "$T"; fs_verdict $?' EXIT
# loop NAME IMAGE: NAME is a loop device for IMAGE, detached at the end.
loop() {
  local l
  l=$(/usr/sbin/losetup --find --show "$2" 2>"$T/losetup.err") || skip "no loop device: $(cat "$T/losetup.err")"
  LOOPS+=("$l")
  printf -v "$1" %s "$l"
}
mkdir -p "$T/content/var" "$T/squash"
head -c 3000000 /dev/urandom >"$T/content/var/data"
head -c 100000 /dev/urandom >"$T/squash/file"
truncate -s 48M "$T/root.img" "$T/media.img"
truncate -s 160M "$T/btrfs.img"
/usr/sbin/mkfs.ext4 -q -d "$T/content" "$T/root.img"
/usr/sbin/mkfs.ext4 -q "$T/media.img"
/usr/sbin/mkfs.btrfs -q "$T/btrfs.img" >/dev/null
/usr/bin/mksquashfs "$T/squash" "$T/snap.sqfs" -quiet -no-progress >/dev/null
loop root "$T/root.img"
loop media "$T/media.img"
loop btrfs "$T/btrfs.img"
loop snap "$T/snap.sqfs"
# Two subvolumes, the second holding 2 MB.
mkdir -p "$T/top"
"${FS_NS[@]}" "$T" /bin/bash -c 'mount "$1" "$2" && btrfs -q subvolume create "$2/@home" && btrfs -q subvolume create "$2/@data" &&
  head -c 2000000 /dev/urandom >"$2/@data/file" && sync && umount "$2"' _ "$btrfs" "$T/top" || skip "cannot mount btrfs"
cat >"$T/mounts.sh" <<'SH'
set -eu
r=$T/.root
mkdir -p "$r"
mount "$ROOT_DEV" "$r"
mkdir -p "$r/home" "$r/data" "$r/mnt/again" "$r/snap/hello/1" "$r/scratch" "$r/media/my disk"
mount -o subvol=@home "$BTRFS_DEV" "$r/home"
mount -o subvol=@data "$BTRFS_DEV" "$r/data"
mount "$ROOT_DEV" "$r/mnt/again"
mount -t squashfs -o ro "$SNAP_DEV" "$r/snap/hello/1"
mount -t tmpfs -o size=1m scratch "$r/scratch"
mount "$MEDIA_DEV" "$r/media/my disk"
exec "$@"
SH
FS_WRAP=("${FS_NS[@]}" "$T" /usr/bin/env T="$T" ROOT_DEV="$root" BTRFS_DEV="$btrfs" SNAP_DEV="$snap" MEDIA_DEV="$media"
  /bin/bash "$T/mounts.sh")
fs_run --noascii --nouwu
expect_stderr ''
expect_rc 0
fs_exec --json </dev/null >"$T/json"
jq -r '.disks[].mount' "$T/json" >"$T/mounts"
echo "disks: $(jq -c .disks "$T/json")"
# df on each mount that disks lists, and on all of them, in the same root.
mapfile -t listed <"$T/mounts"
fs_in_root /bin/bash -c 'for m in "$@"; do /usr/bin/df -B1 --output=fstype,size,used,target "$m" | /usr/bin/tail -n 1; done' _ \
  "${listed[@]}" >"$T/df"
fs_in_root /usr/bin/df -a -B1 --output=fstype,target >"$T/df.all"
cat "$T/df"
# The test's own file systems come first, in mount order; what else there is is the machine's, through the
# run's root (its /usr).
expect_true "the test's four first ($(head -4 "$T/mounts" | tr '\n' '|'))" \
  [ "$(head -4 "$T/mounts" | tr '\n' '|')" = "/|/home|/data|/media/my disk|" ]
for gone in /mnt/again /snap/hello/1 /scratch; do
  expect_true "df -a lists $gone" grep -q " $gone\$" "$T/df.all"
  expect_true "disks leaves $gone out" bash -c '! grep -qx "$1" "$2"' _ "$gone" "$T/mounts"
done
# The same figures as df: type, size and used bytes (the machine's own used space changes as others write:
# there, type and size), and the display as those figures give it.
/usr/bin/python3 - "$T/json" "$T/df" "$OUT" >"$T/compare" <<'PY'
import json, re, sys
disks = json.load(open(sys.argv[1]))["disks"]
df = [line.split(None, 3) for line in open(sys.argv[2]).read().splitlines()]
def size(b):
    units = ["KiB", "MiB", "GiB", "TiB", "PiB", "EiB"]
    if b < 1024:
        return f"{b} B"
    u = 0
    while u + 1 < len(units) and b >> (10 * (u + 2)) != 0:
        u += 1
    return f"{b / (1 << (10 * (u + 1))):.2f} {units[u]}"
problems = []
if len(df) != len(disks):
    problems.append(f"{len(df)} df lines for {len(disks)} disks")
for i, (d, (fstype, total, used, target)) in enumerate(zip(disks, df)):
    own = i < 4
    want = (target, fstype, int(total)) + ((int(used),) if own else ())
    got = (d["mount"], d["type"], d["size"]) + ((d["used"],) if own else ())
    if got != want:
        problems.append(f"{d['mount']}: {got} where df says {want}")
    if d["percent"] != (d["used"] * 200 + d["size"]) // (2 * d["size"]):
        problems.append(f"{d['mount']}: {d['percent']}% of {d['used']} / {d['size']}")
row = open(sys.argv[3]).read()
if not row.startswith("  ") or not row.endswith("\x1b[0m\n"):
    problems.append(f"display {row!r}")
pieces = row[2:-5].split(", ")
if len(pieces) != len(disks):
    problems.append(f"{len(pieces)} disks shown for {len(disks)}")
for i, (d, piece) in enumerate(zip(disks, pieces)):
    if i < 4:
        want = re.escape(f"{d['mount']} {size(d['used'])} / {size(d['size'])} ({d['percent']}%) - {d['type']}")
    else:
        want = re.escape(f"{d['mount']} ") + r"\S+ \S+ / " + re.escape(f"{size(d['size'])} (") + r"\d+%\) - " + re.escape(d["type"])
    if not re.fullmatch(want, piece):
        problems.append(f"display {piece!r} for {d}")
print("\n".join(problems) or "same")
PY
expect_true "disks as df says: $(cat "$T/compare")" [ "$(cat "$T/compare")" = same ]
# The data written shows: 3 MB on /, 2 MB on /data, nothing on /home.
used() { jq -r --arg m "$1" '.disks[] | select(.mount == $m) | .used' "$T/json"; }
expect_true "/data holds its 2 MB ($(used /data) bytes used)" [ "$(used /data)" -ge 2000000 ]
expect_true "/ holds its 3 MB ($(used /) bytes used)" [ "$(used /)" -ge 3000000 ]
FS_WRAP=()
fs_end
