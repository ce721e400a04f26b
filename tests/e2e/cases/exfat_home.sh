# HOME on a real exFAT file system (Debian's exfatprogs and exfat-fuse, over a loop device), which refuses hard
# links, unnamed files and exclusive renames: the default files are still made, with their exact content, by
# the last way (an exclusive create written in place), and the third run shows the display. Where loop devices
# or FUSE are not there the case is skipped, and says why: it never passes without having run.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

skip() {
  echo "SKIPPED: exFAT home: $1"
  [ -n "${T:-}" ] && rm -rf "$T"
  exit 77
}
for tool in /usr/sbin/mkfs.exfat /usr/sbin/mount.exfat-fuse /usr/sbin/losetup /bin/fusermount; do
  [ -x "$tool" ] || skip "$tool is not installed (packages exfatprogs, exfat-fuse, fuse3, mount)"
done
[ -c /dev/fuse ] || skip "no /dev/fuse"

fs_begin exfat-home
image=$T/exfat.img
truncate -s 32M "$image"
/usr/sbin/mkfs.exfat "$image" >/dev/null || skip "mkfs.exfat failed"
loop=$(/usr/sbin/losetup --find --show "$image" 2>"$T/losetup.err") || skip "no loop device: $(cat "$T/losetup.err")"
# The file system is mounted inside the run's own root, so the mount goes with it; three runs, then the files
# are copied out and the file system unmounted (its FUSE daemon ends with it).
cat >"$T/exfat.sh" <<'SH'
set -u
/usr/sbin/mount.exfat-fuse -o uid=0,gid=0 "$LOOP" "$HOME_DIR" >"$OUT_DIR/mount.err" 2>&1 || { echo mount >"$OUT_DIR/skip"; exit 0; }
cd "$HOME_DIR" && echo x >probe && { /bin/ln probe probe2 2>/dev/null && echo yes || echo no; } >"$OUT_DIR/links"
rm -f probe probe2
cd /
for n in 1 2 3; do
  /usr/bin/env -i "$@" </dev/null >"$OUT_DIR/stdout.$n" 2>"$OUT_DIR/stderr.$n"
  echo $? >"$OUT_DIR/rc.$n"
done
cp "$HOME_DIR/.config/fluffyscan/colors" "$HOME_DIR/.config/fluffyscan/conf" "$OUT_DIR/" 2>/dev/null
ls -A "$HOME_DIR/.config/fluffyscan" >"$OUT_DIR/listing"
/bin/fusermount -u "$HOME_DIR" || /bin/umount "$HOME_DIR"
SH
mkdir -p "$T/out"
fs_in_root /usr/bin/env LOOP="$loop" HOME_DIR="$HOMEDIR" OUT_DIR="$T/out" /bin/bash "$T/exfat.sh" "${FS_ENV[@]}" "$BIN" --noascii
/usr/sbin/losetup -d "$loop"
[ -e "$T/out/skip" ] && skip "mount.exfat-fuse failed: $(cat "$T/out/mount.err")"
expect_true "exFAT refuses hard links (else this case tests nothing)" test "$(cat "$T/out/links")" = no
expect_file "first run's messages" "$T/out/stderr.1" \
  "color was not found. a default config file has been generated in '~/.config/fluffyscan/colors'. rerun the program"$'\n'
expect_file "second run's messages" "$T/out/stderr.2" \
  "config was not found. a default config file has been generated in '~/.config/fluffyscan/conf'"$'\n'
expect_file "colour table" "$T/out/colors" "$DEFAULT_COLORS"
expect_file "layout file" "$T/out/conf" "$DEFAULT_LAYOUT"
expect_file "no temporary file left" "$T/out/listing" $'colors\nconf\n'
expect_file "third run's messages" "$T/out/stderr.3" ''
RC=$(cat "$T/out/rc.3")
expect_rc 0
# The third run's display is the one the same files give in an ordinary home.
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_run_once --noascii
expect_same "display with the files made on exFAT" "$T/out/stdout.3" "$OUT"
expect_true "the display has its rows" grep -q ffyscan "$OUT"
fs_end
