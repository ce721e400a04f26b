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
# expect_steady_counts VALUES FINAL EMPTIES WRITER: the runs' outputs in VALUES, read while WRITER grew the
# database to FINAL rows, are counts it had: never above FINAL, never dropping, never 0, and many of them
# (the reads overlapped the writes). At most EMPTIES percent may be empty (no consistent read within the tries).
expect_steady_counts() {
  local seen empty drops lowest distinct
  sed "s/^  //; s/${RST//[/\\[}\$//" "$1" >"$T/counts"
  read -r seen empty drops lowest distinct < <(awk -v final="$2" '
    $0 == "" { empty++; next }
    $0 !~ /^[0-9]+$/ || $0 + 0 > final + 0 { print "not a count the writer had: " $0 > "/dev/stderr"; next }
    seen++ && $0 + 0 < prev { drops++; print "drop: " prev " -> " $0 > "/dev/stderr" }
    seen == 1 || $0 + 0 < low { low = $0 + 0 }
    !($0 in v) { v[$0]; n++ }
    { prev = $0 + 0 }
    END { print seen + 0, empty + 0, drops + 0, low + 0, n + 0 }' "$T/counts")
  local runs=$(wc -l <"$T/counts")
  echo "$runs runs while $4 grew the database to $2 rows: $distinct values, $drops drops, lowest $lowest, $empty empty"
  expect_true "every run gave a count $4 had ($seen of $runs, $empty empty)" \
    [ $((seen + empty)) = "$runs" -a $((empty * 100)) -le $(($3 * runs)) ]
  expect_true "the count never dropped ($drops drops)" [ "$drops" = 0 ]
  expect_true "the count was never 0 (lowest $lowest)" [ "$lowest" -gt 0 ]
  expect_true "the runs read while $4 wrote ($distinct values)" [ "$distinct" -ge 10 ]
}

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
expect_true "many commits after a large transaction cost at most twice as much as before it, and 0.2 s" \
  faster "${secs[wal-many-commits]}" "$(awk -v b="${secs[wal-few-commits]}" 'BEGIN { print 2 * b + 0.2 }')"
fs_end

fs_begin hostile-rpm-concurrent-writer
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * packagesRpm'
# A writer grows the live database in WAL mode, a few rows a commit, and truncates the log every five commits,
# while 400 runs read it: each sees a state the writer had, so the count never drops and is never 0.
mkdir -p "$T/live"
rpm_folder "$T/live"
/usr/bin/python3 "$HERE/../tools/grow_sqlite.py" "$T/live/rpmdb.sqlite" "$T/ready" "$T/stop" 240 >"$T/final" &
writer=$!
for ((i = 0; i < 1000; i++)); do [ -e "$T/ready" ] && break || sleep 0.01; done
expect_true "the writer made its first commit" test -e "$T/ready"
runs=400
fs_in_root /bin/bash -c 'for ((i = 0; i < '"$runs"'; i++)); do /usr/bin/env -i "$@" --noascii --nouwu </dev/null; done' \
  runs "${FS_ENV[@]}" "$BIN" >"$T/values" 2>"$T/stderr"
touch "$T/stop"
wait "$writer"
final=$(cat "$T/final")
expect_steady_counts "$T/values" "$final" 0 "the writer"
expect_file stderr "$T/stderr" ''
fs_end

fs_begin hostile-rpm-real-rpm
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * packagesRpm'
# rpm itself installs 60 packages into a database of its own, one run of rpm for each as an upgrade of many
# packages does (every run opens the database, commits, checkpoints and truncates the log as it closes), while
# the program reads it in a loop; at the end the count is what rpm -qa lists.
{
  printf 'Name: fluffy\nVersion: 1.0\nRelease: 1\nSummary: s\nLicense: MIT\nBuildArch: noarch\n%%description\nd\n%%files\n'
  for i in $(seq 60); do printf '%%package -n fluffy-%s\nSummary: s\n%%description -n fluffy-%s\nd\n%%files -n fluffy-%s\n' "$i" "$i" "$i"; done
} >"$T/fluffy.spec"
rpmbuild -bb --quiet --define "_topdir $T/rpmbuild" "$T/fluffy.spec" >"$T/rpmbuild.log" 2>&1
expect_true "rpmbuild made the 61 packages" [ "$(ls "$T/rpmbuild/RPMS/noarch" 2>/dev/null | wc -l)" = 61 ]
mkdir -p "$T/live"
rpm --dbpath "$T/live" --initdb
rpm_folder "$T/live"
rpm_install() { rpm -i --justdb --nodeps --noscripts --dbpath "$T/live" "$1" 2>/dev/null; }
packages=("$T"/rpmbuild/RPMS/noarch/*.rpm)
rpm_install "${packages[0]}"
(
  for p in "${packages[@]:1}"; do rpm_install "$p"; done
  touch "$T/done"
) &
installer=$!
fs_in_root /bin/bash -c 'until [ -e "$1" ]; do /usr/bin/env -i "${@:2}" --noascii --nouwu </dev/null; done' \
  runs "$T/done" "${FS_ENV[@]}" "$BIN" >"$T/values" 2>"$T/stderr"
wait "$installer"
listed=$(rpm -qa --dbpath "$T/live" | wc -l)
expect_true "rpm -qa lists the 61 packages ($listed)" [ "$listed" = 61 ]
expect_steady_counts "$T/values" "$listed" 0 rpm
expect_file stderr "$T/stderr" ''
timed_rpm
expect_stdout "  $listed${RST}"$'\n'
fs_end
