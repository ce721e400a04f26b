# Hostile and busy rpm databases, made at test time: schema cells that loop through their overflow pages, a log
# of many small commits after a large one, and a database that another program writes while it is counted.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

make_fixtures() { /usr/bin/python3 "$HERE/../tools/make_sqlite_fixtures.py" "$@"; }
# rpm_folder DIR: the run's /var/lib/rpm is DIR itself, not a copy of it, so the files are read as they are.
rpm_folder() { mkdir -p "$FIX/rootfs/var/lib" && ln -sfn "$1" "$FIX/rootfs/var/lib/rpm"; }
# timed_rpm: one run of the layout below; the output in $OUT and $ERR, the program's own seconds in $SECS.
timed_rpm() {
  OUT=$T/stdout ERR=$T/stderr
  fs_in_root /usr/bin/time -f %e -o "$T/secs" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --noascii --nouwu \
    </dev/null >"$OUT" 2>"$ERR"
  RC=$?
  SECS=$(cat "$T/secs")
}
# faster A B: whether A seconds is below B seconds.
faster() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

fs_begin hostile-rpm-schema-loop
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * packagesRpm'
# 128 KiB and 2 MiB: every cell pointer of a leaf at one cell, and leaves of distinct such cells. Each took
# 10 to 100 s when every cell read its 64 KiB through the loop.
made=$T/made
while read -r db _ rows; do
  expect_true "sqlite3 finds $db corrupt" [ "$rows" = 0 ]
  mkdir -p "$T/$db" && mv "$made/$db" "$T/$db/rpmdb.sqlite"
  rpm_folder "$T/$db"
  timed_rpm
  expect_rc 0
  expect_stdout "  0${RST}"$'\n'
  expect_stderr ''
  expect_true "$db counted within 1 s ($SECS s)" faster "$SECS" 1
done < <(make_fixtures "$made" loop-128k loop-2m loop-distinct)
fs_end

fs_begin hostile-rpm-wal-commits
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * packagesRpm'
# Two logs of 69 MB, the same frames in another order: 60,000 single-row commits after a transaction of 60,000
# pages, or before it. Both cost about the same; with the cost of the largest transaction paid at every commit,
# the first took five to fifteen times the second.
made=$T/made
declare -A secs
while read -r db _ rows; do
  mkdir -p "$T/$db" && mv "$made/$db" "$T/$db/rpmdb.sqlite" && mv "$made/$db-wal" "$T/$db/rpmdb.sqlite-wal"
  rpm_folder "$T/$db"
  # The fastest of three runs, so that a busy machine does not decide.
  for run in 1 2 3; do
    timed_rpm
    expect_rc 0
    expect_stdout "  $rows${RST}"$'\n'
    expect_stderr ''
    [ "$run" = 1 ] || faster "$SECS" "${secs[$db]}" || continue
    secs[$db]=$SECS
  done
done < <(make_fixtures "$made" wal-many-commits wal-few-commits)
echo "log of many commits after a large one: ${secs[wal-many-commits]} s, before it: ${secs[wal-few-commits]} s"
expect_true "many commits after a large transaction cost at most 1.5 times as much as before it" \
  faster "${secs[wal-many-commits]}" "$(awk -v b="${secs[wal-few-commits]}" 'BEGIN { print 1.5 * b + 0.05 }')"
fs_end
