# Package counts: the combined value and each manager's count, read from a fixture tree (an rpm database
# that Python's sqlite3 makes, with commits still in its log), and the values when no manager is present.
. "$(dirname "$0")/../harness.sh"

rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }
KEYWORDS=(packagesDpkg packagesRpm packagesPacman packagesApk packagesFlatpak packagesSnap)
each_keyword() { local k; for k in "${KEYWORDS[@]}"; do printf 'infoln * %s\n' "$k"; done; }

# flatpak_in SYSTEM USER: the two installations flatpak_do works on, from one local repository of test refs made
# by flatpak (tests/tools/flatpak_fixture.sh); flatpak_listed [--all]: how many refs flatpak list lists in both.
FLATPAK=/usr/bin/flatpak
[ -x "$FLATPAK" ] || { echo "FAILED: $FLATPAK is needed (Debian package flatpak)" >&2; exit 1; }
FLATPAK_REPO=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-flatpak.XXXXXX")
trap 'rm -rf "$FLATPAK_REPO"; fs_verdict $?' EXIT
/bin/bash "$HERE/../tools/flatpak_fixture.sh" repo "$FLATPAK_REPO/repo"
flatpak_in() { FLATPAK_DIRS=("$1" "$2"); }
flatpak_do() { /bin/bash "$HERE/../tools/flatpak_fixture.sh" "${FLATPAK_DIRS[@]}" "$FLATPAK_REPO/repo" "$FLATPAK" "$@" >/dev/null; }
flatpak_listed() {
  /bin/bash "$HERE/../tools/flatpak_fixture.sh" "${FLATPAK_DIRS[@]}" "$FLATPAK_REPO/repo" "$FLATPAK" list --columns=ref "$@" | wc -l
}

fs_begin packages-fixture-tree
fs_colors "$DEFAULT_COLORS"
fs_rootfile /var/lib/dpkg/status 'Package: a
Status: install ok installed
Description: one
 Status: deinstall ok config-files

Package: b
Status: hold ok installed

Package: c
Status: deinstall ok config-files

Package: d
Status: install reinstreq half-installed
'
sqlite=$T/sqlite
read -r _ _ rpm_rows < <(/usr/bin/python3 "$HERE/../tools/make_sqlite_fixtures.py" "$sqlite" wal-committed)
mkdir -p "$FIX/rootfs/var/lib/rpm"
cp "$sqlite/wal-committed" "$FIX/rootfs/var/lib/rpm/rpmdb.sqlite"
cp "$sqlite/wal-committed-wal" "$FIX/rootfs/var/lib/rpm/rpmdb.sqlite-wal"
# Folders that are no package entry (pacman's own loader rejects them) do not count.
mkdir -p "$FIX/rootfs/var/lib/pacman/local/"{bash-5.2-1,zlib-1.3-1,lost+found,empty,half-1}
fs_rootfile /var/lib/pacman/local/ALPM_DB_VERSION $'9\n'
# flatpak's installations as flatpak itself makes them: the editor in two branches (two refs, as flatpak lists
# them) and its runtime in the system's, the game in the user's (on the system's runtime).
flatpak_in "$FIX/rootfs/var/lib/flatpak" "$HOMEDIR/.local/share/flatpak"
flatpak_do install --system -y --noninteractive local org.example.Editor//stable org.example.Editor//beta
flatpak_do install --user -y --noninteractive local org.example.Game
flat=$(flatpak_listed)
expect_true "flatpak lists 4 refs (got $flat)" [ "$flat" = 4 ]
mkdir -p "$FIX/rootfs/snap/bin" "$FIX/rootfs/snap/core22" "$FIX/rootfs/snap/hello"
fs_rootfile /lib/apk/db/installed $'C:Q1abc=\nP:musl\nV:1.2.4-r2\n\nC:Q1def=\nP:busybox\nV:1.36.1-r5\nPP:not a package\n'
combined="2 (dpkg), $rpm_rows (rpm), 2 (pacman), 2 (apk), $flat (flatpak), 2 (snap)"
expect_true "sqlite3 counts the committed rows of the log ($rpm_rows)" [ "$rpm_rows" = 2100 ]
fs_conf "infoln * packages
$(each_keyword)"
fs_run --noascii --nouwu
expect_stdout "$(rows "$combined" 2 "$rpm_rows" 2 2 "$flat" 2)"$'\n'
expect_stderr ''
expect_rc 0
# The value is a piece like any other: styled, and transformed exactly as the same literal text is.
fs_conf "infoln red|bold packages
println red|bold $combined"
fs_run --noascii
uwu="2 (dpkg), $rpm_rows (wpm), 2 (pacman), 2 (apk), $flat (flatpak), 2 (snap)"
expect_stdout "  ${RED}${ESC}[1m$uwu${RST}"$'\n'"  ${RED}${ESC}[1m$uwu${RST}"$'\n'
fs_end

# Installations flatpak made, changed step by step by flatpak itself; after each step the count is what flatpak
# list lists: apps and runtimes of both installations, each branch once, and no .Locale or .Debug extension whose
# [ExtensionOf] is installed in the same installation (the editor's .Debug in the user's, whose editor is the
# system's, is listed); flatpak list --all, which lists those too, gives more from the third step on.
fs_begin packages-flatpak
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * packagesFlatpak\n'
flatpak_in "$FIX/rootfs/var/lib/flatpak" "$HOMEDIR/.local/share/flatpak"
steps=(
  "install --system -y --noninteractive local org.example.Editor//stable"
  "install --system -y --noninteractive local org.example.Editor//beta"
  "install --user -y --noninteractive local org.example.Game"
  "install --system -y --noninteractive local org.example.Viewer"
  "install --user -y --noninteractive local org.example.Editor.Debug"
  "install --system -y --noninteractive local org.example.Editor.Debug"
  "uninstall --system -y --noninteractive org.example.Editor//beta"
  "uninstall --user -y --noninteractive org.example.Game"
  "uninstall --system -y --noninteractive org.example.Editor//stable"
)
wants=(2 3 4 5 6 6 5 4 3)
alls=(3 4 6 8 9 10 9 7 5)
for i in "${!steps[@]}"; do
  # shellcheck disable=SC2086
  flatpak_do ${steps[$i]}
  listed=$(flatpak_listed)
  all=$(flatpak_listed --all)
  fs_run --noascii --nouwu
  expect_true "after ${steps[$i]}: flatpak lists ${wants[$i]} (got $listed)" [ "$listed" = "${wants[$i]}" ]
  expect_true "after ${steps[$i]}: flatpak list --all lists ${alls[$i]} (got $all)" [ "$all" = "${alls[$i]}" ]
  expect_stdout "$(rows "$listed")"$'\n'
done
expect_stderr ''
fs_end

fs_begin packages-none-present
fs_colors "$DEFAULT_COLORS"
fs_conf "infoln red packages
$(each_keyword)"
fs_run --noascii --nouwu
expect_stdout "  ${RED}${RST}"$'\n'"$(rows 0 0 0 0 0 0)"$'\n'
expect_stderr ''
expect_rc 0
fs_end

# dpkg: the journal an interrupted dpkg leaves in updates/ is applied over the status file, as dpkg-query reads the
# same database; both counts are compared with dpkg-query's installed ones (ii, hi, ri, pi: "i" second).
fs_begin packages-dpkg-journal
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * packagesDpkg\ninfoln * packages'
admin=$(fs_fixture /var/lib/dpkg)
dpkg_query_count() { /usr/bin/dpkg-query --admindir="$admin" -W -f '${db:Status-Abbrev}\n' 2>/dev/null | grep -c '^.i'; }
for journal in --no-journal --journal; do
  rm -rf "$admin"
  /usr/bin/python3 "$HERE/../tools/make_dpkg_fixture.py" "$admin" "$journal"
  want=$(dpkg_query_count)
  echo "dpkg-query ($journal): $want installed"
  fs_run --noascii --nouwu
  expect_stdout "$(rows "$want" "$want (dpkg)")"$'\n'
  expect_stderr ''
done
expect_true "the journal changes the count (142 at rest, 156 with it; dpkg-query: $want)" [ "$want" = 156 ]
fs_end

# Field names in any case and a Status value continued on the next line, as dpkg-query reads the same status file.
fs_begin packages-dpkg-fields
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * packagesDpkg'
admin=$(fs_fixture /var/lib/dpkg)
mkdir -p "$admin/updates"
stanza() { printf '%s: %s\n%s: %s\nVersion: 1.0-1\n%s: all\nMaintainer: Ann <ann@example.org>\nDescription: x\n\n' "$@"; }
{
  stanza Package a Status 'install ok installed' Architecture
  stanza package b STATUS 'install ok installed' architecture
  stanza PACKAGE c status $'install ok\n installed' ARCHITECTURE
  stanza Package d Status $'install\n ok\n\tinstalled' Architecture
  stanza Package e Status 'deinstall ok config-files' Architecture
} >"$admin/status"
: >"$admin/available"
want=$(dpkg_query_count)
fs_run --noascii --nouwu
expect_stdout "$(rows "$want")"$'\n'
expect_true "dpkg-query counts 4 of the 5 (got $want)" [ "$want" = 4 ]
expect_stderr ''
fs_end

# Files that dpkg-query stops at with a parse error (a stanza with two Status fields; a last line without its line
# feed, in the status file or in a journal file): the count cannot be known, so packagesDpkg is empty and packages
# leaves dpkg out; the same database with the fault mended counts what dpkg-query lists.
fs_begin packages-dpkg-refused
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * packagesDpkg\ninfoln * packages'
admin=$(fs_fixture /var/lib/dpkg)
mkdir -p "$admin/updates" "$FIX/rootfs/snap/hello"
: >"$admin/available"
record() { printf 'Package: %s\nStatus: %s\nVersion: 1.0-1\nArchitecture: all\nMaintainer: Ann <ann@example.org>\nDescription: x\n' "$@"; }
mended=$(record a 'install ok installed'; echo; record b 'install ok installed')
cases=(
  "status|$(record a 'install ok installed'; echo 'Status: install ok installed'; echo; record b 'install ok installed')"$'\n'
  "status|$(record a 'install ok installed'; echo; record b 'install ok installed'; echo 'status: deinstall ok config-files')"$'\n'
  "status|$mended"
  "updates/0000|$(record c 'install ok installed')"
)
for c in "${cases[@]}"; do
  printf '%s\n' "$mended" >"$admin/status"
  rm -f "$admin/updates/"*
  printf '%s' "${c#*|}" >"$admin/${c%%|*}"
  /usr/bin/dpkg-query --admindir="$admin" -W -f '${db:Status-Abbrev}\n' >/dev/null 2>"$T/dq.err" && rc=0 || rc=$?
  echo "dpkg-query on ${c%%|*} of $(wc -c <"$admin/${c%%|*}") bytes: exit $rc, $(head -c 300 "$T/dq.err" | tr '\n' ' ')"
  grep -q 'error: parsing file' "$T/dq.err" && said=parse-error || said=other
  expect_true "dpkg-query fails with a parse error (exit $rc, $said)" [ "$rc/$said" = 2/parse-error ]
  fs_run --noascii --nouwu
  expect_stdout "$(rows '' '1 (snap)')"$'\n'
  expect_stderr ''
done
# Mended: each with its line feed, one Status field a stanza.
printf '%s\n' "$mended" >"$admin/status"
record c 'install ok installed' >"$admin/updates/0000"
want=$(/usr/bin/dpkg-query --admindir="$admin" -W -f '${db:Status-Abbrev}\n' | grep -c '^.i')
expect_true "dpkg-query counts 3 (got $want)" [ "$want" = 3 ]
fs_run --noascii --nouwu
expect_stdout "$(rows "$want" "$want (dpkg), 1 (snap)")"$'\n'
fs_end

# Package files past 256 MiB count nothing: a sparse status and apk database of 4 GiB are refused at once, not
# read for seconds; each keyword is empty and the packages keyword leaves them out.
fs_begin packages-files-past-the-bound
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * packagesDpkg\ninfoln * packagesApk\ninfoln * packages\ninfoln * packagesSnap'
fs_rootfile /var/lib/dpkg/status $'Package: a\nStatus: install ok installed\n'
fs_rootfile /lib/apk/db/installed $'P:musl\n'
mkdir -p "$FIX/rootfs/snap/hello"
truncate -s 4G "$(fs_fixture /var/lib/dpkg/status)" "$(fs_fixture /lib/apk/db/installed)"
fs_in_root /bin/bash -c 't0=$(date +%s%N); "$@" >/tmp/out 2>/tmp/err; echo $((($(date +%s%N) - t0) / 1000000)) >/tmp/ms' \
  _ /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --noascii --nouwu </dev/null
cp "$T/.root/tmp/out" "$T/stdout" && OUT=$T/stdout
ms=$(cat "$T/.root/tmp/ms")
expect_stdout "$(rows '' '' '1 (snap)' 1)"$'\n'
expect_file stderr "$T/.root/tmp/err" ''
echo "two 4 GiB package files: run of ${ms} ms"
expect_true "4 GiB package files refused in ${ms} ms, not under 300 ms" [ "$ms" -lt 300 ]
# Under the bound they count as ever.
fs_rootfile /var/lib/dpkg/status $'Package: a\nStatus: install ok installed\n'
fs_rootfile /lib/apk/db/installed $'P:musl\n'
fs_run --noascii --nouwu
expect_stdout "$(rows 1 1 '1 (dpkg), 1 (apk), 1 (snap)' 1)"$'\n'
fs_end
