# NO_COLOR: set and not empty, nothing styles the display (no colour, bold, italic or reset, no ESC byte at
# all, unknown tokens not reported) while uwu still applies; set but empty, it changes nothing.
. "$(dirname "$0")/../harness.sh"

no_esc() { ! /bin/grep -q $'\x1b' "$1"; }

fs_begin no-color-default-layout
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_run_once --nocolor
# --nocolor keeps its meaning: names select nothing, but each piece still ends in a reset.
expect_true "--nocolor lost its resets" /bin/grep -q $'\x1b\\[0m' "$OUT"
/bin/sed 's/\x1b\[0m//g' "$OUT" >"$T/nocolor-without-resets"
fs_env NO_COLOR=1
fs_run
expect_rc 0
expect_stderr ''
expect_true "ESC in the NO_COLOR display" no_esc "$OUT"
expect_true "ESC in the NO_COLOR display and diagnostics" no_esc "$BOTH"
# The same rows, the same uwu text: only the styling is gone.
expect_file "the display without its resets" "$OUT" "$(cat "$T/nocolor-without-resets")"$'\n'
expect_true "uwu still applies" /bin/grep -q 'UwUptime:' "$OUT"
fs_end

fs_begin no-color-styles-tokens-and-palettes
fs_colors "$DEFAULT_COLORS"
fs_conf $'print red|bold|italic router\nprint nosuch|  \nprint nouwu|blue router\ninfoln * \ninfoln bold|red palette\ninfoln italic paletteBright'
fs_env NO_COLOR=yes
fs_run --noascii
expect_rc 0
blanks='                        '
expect_stdout "  woUwUtew router"$'\n'"  $blanks"$'\n'"  $blanks"$'\n'
# The unknown tokens ("nosuch", the empty one) and the unknown keyword: only the keyword is reported.
expect_stderr '{UNKNOWN KEYWORD}'
expect_true "ESC in the NO_COLOR palettes" no_esc "$BOTH"
fs_end

fs_begin no-color-set-but-empty
fs_colors "$DEFAULT_COLORS"
fs_conf $'println red|bold hi'
fs_env NO_COLOR=
fs_run --noascii
expect_stdout "  ${RED}${ESC}[1mhi${RST}"$'\n'
expect_stderr ''
fs_end
