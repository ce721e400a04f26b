# The whole default display, byte for byte: the default colour table and layout on the default fixtures,
# with the uwu transform and colours on and off, and, with a colour table that lacks magenta, where its diagnostic lands inside the display.
. "$(dirname "$0")/../harness.sh"

# default_rows UWU COLOUR: the eight display rows of the default layout beside the cat, as separate words
# in ROWS; ROW1_CELL is where row 2 is split around the "magenta" diagnostic. MAGENTA= stands for a table
# without magenta.
default_rows() {
  local g= b= w= r= m=
  if [ "$2" = colour ]; then g=$GREEN b=$BLUE w=$WHITE r=$RED m=$MAGENTA; fi
  local title='fluffyscan 🔥' up='uptime:     ' sh='shell:      ' di='distro:     ' pretty='Test Linux 1.0'
  local te='terminal:   ' term=xterm-256color me='memory:     '
  if [ "$1" = uwu ]; then
    title='flUwUffyscan 🔥' up='UwUptime:     ' di='distwo:     ' pretty='Test LinUwUx 1.0'
    te='tewminal:   ' term=xtewm-256colow me='memowy:     '
  fi
  ROW1_CELL="$(cell 1)"
  ROW1_REST="ann${RST}${b}@${RST}${b}box${RST}"$'\n'
  ROWS=(
    "$(cell 0)${g}${title}${RST}"$'\n'
    "$ROW1_CELL$m$ROW1_REST"
    "$(cell 2)${w}${up}${RST}${r}3h 25m 45s${RST}"$'\n'
    "$(cell 3)${w}${sh}${RST}${b}/bin/zsh${RST}"$'\n'
    "$(cell 4)${w}${di}${RST}${b}${pretty}${RST}"$'\n'
    "$(cell 5)${w}${te}${RST}${b}${term}${RST}"$'\n'
    "$(cell 6)${w}${me}${RST}${b}8108${RST}${w}/${RST}${b}15921${RST}"$'\n'
    "$(cell 7)"$'\n'
  )
}
# joined [FROM]: the rows from FROM on as one text, in ALL (a variable keeps the final line feed).
joined() { local IFS=; ALL="${ROWS[*]:${1:-0}}"; }

fs_begin default-display
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_run
default_rows uwu colour
expect_rc 0
joined
expect_stdout "$ALL"
expect_stderr ''
expect_both "$ALL"
fs_end

fs_begin default-display-earlier-colour-table
fs_colors "$FOUR_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_run
MAGENTA= default_rows uwu colour
joined
expect_stdout "$ALL"
expect_stderr $'Unknown format code:  magenta\n'
# The diagnostic is written after row 2's logo cell and before the user name it styles.
joined 2
expect_both "${ROWS[0]}${ROW1_CELL}Unknown format code:  magenta"$'\n'"${ROW1_REST}${ALL}"
expect_file "the earlier table is left as it is" "$(confdir)/colors" "$FOUR_COLORS"
fs_end

fs_begin default-display-one-write-per-statement
# Each statement's bytes (logo cell, styling, text, reset, line feed) go out in one write, the unused logo rows
# in one more: 17 writes for the sixteen statements, and 18 with the magenta diagnostic, which lands between
# row 2's logo cell and the rest of its statement.
fs_conf "$DEFAULT_LAYOUT"
for table in DEFAULT_COLORS FOUR_COLORS; do
  fs_colors "${!table}"
  fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/strace -qq -e trace=write -o "$T/strace" "$BIN" \
    </dev/null >"$T/stdout" 2>"$T/stderr"
  writes=$(grep -c '^write(1,' "$T/strace")
  if [ $table = DEFAULT_COLORS ]; then
    expect_true "17 writes with $table, not $writes" [ "$writes" = 17 ]
  else
    expect_true "18 writes with $table, not $writes" [ "$writes" = 18 ]
    # The diagnostic is the third write: after the first row and row 2's logo cell.
    expect_true "the diagnostic after row 2's logo cell: $(grep -m 3 '^write' "$T/strace" | tail -n 1)" \
      /bin/sh -c "grep '^write' '$T/strace' | sed -n 3p | grep -q '^write(2, \"Unknown format code:  magenta'"
  fi
done
fs_end

fs_begin default-display-variants
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_run --nouwu
default_rows plain colour
joined
expect_stdout "$ALL"
expect_stderr ''
# Colour off: no colour escapes and no diagnostic, but every piece still ends in the reset.
fs_run --nocolor
default_rows uwu plain
joined
expect_stdout "$ALL"
expect_stderr ''
expect_both "$ALL"
fs_run --nocolor --nouwu
default_rows plain plain
joined
expect_stdout "$ALL"
expect_stderr ''
fs_end

fs_begin display-follows-the-colour-table
# "magenta" and "white" redefined: the table decides every escape, and nothing is reported.
fs_colors "$DEFAULT_COLORS"$'\nmagenta 7 8 9\nwhite 1 2 3'
fs_conf "$DEFAULT_LAYOUT"
fs_run --nouwu
MAGENTA=$(sgr 7 8 9) WHITE=$(sgr 1 2 3) default_rows plain colour
joined
expect_stdout "$ALL"
expect_stderr ''
fs_end
