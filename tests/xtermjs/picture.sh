# Picture mode in a real terminal: xterm.js with its image add-on, in Debian's chromium, draws the program's
# exact output for the default layout. The rendered pixels must show the picture inside the 12-by-12-cell
# area, nothing in the three columns after it, and the text starting in column 15 (counted from 0) on every
# row. The same output with a header without "size=" must show no picture; the picture
# sent as sixel (--picture=sixel), which the add-on draws too, must show like the inline image.
# usage: picture.sh MODULES [SCREENSHOT.png]   MODULES: where the npm packages are installed (build tree)
# Fails with the reason when the packages cannot be installed or chromium cannot start. On a machine that
# cannot reach the npm registry, FLUFFYSCAN_XTERMJS_SKIP=1 skips it (reported as skipped, not passed).
if [ "${FLUFFYSCAN_XTERMJS_SKIP:-0}" = 1 ]; then
  echo "SKIPPED (FLUFFYSCAN_XTERMJS_SKIP=1): picture mode in xterm.js"
  exit 77
fi
. "$(dirname "$0")/../e2e/harness.sh"
MODULES=${1:?usage: picture.sh MODULES [SCREENSHOT.png]}
SHOT=${2-}

# The pinned packages, installed once into MODULES and again only when the lock file changes.
if ! cmp -s "$HERE/../xtermjs/package-lock.json" "$MODULES/package-lock.json" || [ ! -d "$MODULES/node_modules" ]; then
  # One quick question to the registry first, so that an offline machine hears why at once, in one line,
  # rather than after npm's retries.
  wanted=$(sed -n 's/^ *"\(.*\)": "\([0-9][^"]*\)",*$/\1@\2/p' "$HERE/../xtermjs/package.json" | tr '\n' ' ')
  if ! out=$(npm view "${wanted%% *}" version --fetch-timeout=15000 --fetch-retries=0 2>&1); then
    reason=$(printf '%s\n' "$out" | sed -n 's/^npm error network //p; s/^npm ERR! network //p' | head -n 1)
    [ -n "$reason" ] || reason=$(printf '%s\n' "$out" | head -n 1)
    echo "FAILED: cannot fetch the npm packages ${wanted% } from $(npm config get registry 2>/dev/null): $reason" \
      "(FLUFFYSCAN_XTERMJS_SKIP=1 skips this test offline)"
    exit 1
  fi
  mkdir -p "$MODULES" && cp "$HERE/../xtermjs/package.json" "$HERE/../xtermjs/package-lock.json" "$MODULES/" &&
    npm ci --prefix "$MODULES" --ignore-scripts --no-audit --no-fund >"$MODULES/npm.log" 2>&1 || {
    cat "$MODULES/npm.log"
    rm -f "$MODULES/package-lock.json"
    echo "FAILED: npm ci of the xterm.js packages into $MODULES"
    exit 1
  }
fi

fs_begin xtermjs-picture
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_run_once --usepng --distro=arch
expect_stderr ''
cp "$OUT" "$T/new-header"
sed 's/;size=[0-9]*;/;/' "$OUT" >"$T/old-header"
expect_true "the old-header output differs only in size=" test "$(($(stat -c %s "$T/new-header") - $(stat -c %s "$T/old-header")))" = 12

# The same display with the picture as sixel, which the image add-on also draws.
fs_run_once --usepng --picture=sixel --distro=arch
expect_stderr ''
cp "$OUT" "$T/sixel"
expect_true "--picture=sixel: the picture is sent as sixel" grep -q $'\x1bP[0-9;]*q' "$T/sixel"

node "$HERE/../xtermjs/render.mjs" "$MODULES" "$T/new-header" "$T/old-header" "$T/sixel" ${SHOT:+--shot "$SHOT"} >"$T/measured"
rc=$?
cat "$T/measured"
if [ "$rc" -ne 0 ] || grep -q '^FAILED' "$T/measured"; then
  fs_fail "rendering in chromium failed (status $rc)"
  fs_end
  exit 1
fi
# field NAME KEY: the value of KEY on the line of output NAME.
field() { sed -n "s/^$1 .*\\b$2=\\([^ ]*\\).*/\\1/p" "$T/measured"; }

new_inside=$(field new-header inside) area=$(field new-header area)
expect_true "new header: the picture lights a tenth of the area or more ($new_inside of $area)" \
  test "$((new_inside * 10))" -ge "$area"
expect_true "new header: nothing lit beside or below the area in columns 0 to 14" test "$(field new-header around)" = 0
expect_true "new header: nothing lit in columns 12 to 14" test "$(field new-header gap)" = 0
expect_true "old header: no picture" test "$(field old-header inside)" = 0
expect_true "old header: nothing lit in columns 0 to 14" test "$(field old-header around)" = 0
# The default layout fills rows 0 to 6, each beginning in column 15; the rows after them stay empty.
text_rows_lit() {
  local cells i
  IFS=, read -ra cells <<<"$(field "$1" text15)"
  for i in 0 1 2 3 4 5 6; do [ "${cells[$i]}" -gt 0 ] || { echo "$1: row $i has nothing in column 15"; return 1; }; done
  for i in $(seq 7 $((${#cells[@]} - 1))); do [ "${cells[$i]}" = 0 ] || { echo "$1: row $i is not empty"; return 1; }; done
}
expect_true "new header: the text starts in column 15 on rows 0 to 6" text_rows_lit new-header
expect_true "old header: the text starts in column 15 on rows 0 to 6" text_rows_lit old-header
sixel_inside=$(field sixel inside)
expect_true "sixel: the picture lights a tenth of the area or more ($sixel_inside of $area)" \
  test "$((sixel_inside * 10))" -ge "$area"
expect_true "sixel: nothing lit beside or below the area in columns 0 to 14" test "$(field sixel around)" = 0
expect_true "sixel: nothing lit in columns 12 to 14" test "$(field sixel gap)" = 0
expect_true "sixel: the text starts in column 15 on rows 0 to 6" text_rows_lit sixel
fs_end
