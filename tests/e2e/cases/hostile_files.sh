# Hostile configuration files: binary garbage, zero bytes and invalid UTF-8 in the layout file, the colour
# table and a custom logo; colour components out of range; configuration files that are directories. Every
# run ends with status 0, prints exactly what the rules give, and leaves every file under HOME as it was.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

# every_byte: the 254 bytes other than the line feed and the blank, in order: a line with no blank at all.
every_byte() {
  local i
  for ((i = 0; i < 256; i++)); do
    [ "$i" -eq 10 ] || [ "$i" -eq 32 ] || printf "\\$(printf %03o "$i")"
  done
}

fs_begin hostile-layout-garbage
fs_colors "$DEFAULT_COLORS"
{
  every_byte && printf '\n'
  printf 'print red a\000b\377\303ur\n'         # zero byte and broken UTF-8 inside a word the transform rewrites
  printf 'println \377|bold x\000 r\n'          # an undefined token that is not UTF-8
  printf 'info red \000\n'                      # a keyword of one zero byte
  printf 'infoln \000 hostname\n'               # a format of one zero byte
  printf '\377\376 red x\n'                     # an action that is not one
  printf 'print red \355\240\200\300\257'       # a surrogate and an overlong form, passed through
} >"$(confdir)/conf"
fs_snapshot
fs_run
expect_rc 0
{
  printf '%s%sa\000b\377\303UwUw%s' "$(cell 0)" "$RED" "$RST"
  printf '%s[1mx\000 w%s\n' "$ESC" "$RST"
  printf '%sbox%s\n' "$(cell 1)" "$RST"
  printf '%s%s\355\240\200\300\257%s\n' "$(cell 2)" "$RED" "$RST"
  cat_rows 3
} >"$T/want"
expect_same stdout "$OUT" "$T/want"
printf 'Unknown format code:  \377\n{UNKNOWN KEYWORD}Unknown format code:  \000\n' >"$T/want"
expect_same stderr "$ERR" "$T/want"
expect_home_unchanged
# Nothing but garbage: no line holds two blanks, so only the logo column shows.
{ every_byte && printf '\n\000\000\n' && every_byte; } >"$(confdir)/conf"
fs_snapshot
fs_run
expect_rc 0
expect_stdout "$(cat_rows 0)"$'\n'
expect_stderr ''
expect_home_unchanged
fs_end

fs_begin hostile-colour-table-garbage
mkdir -p "$(confdir)"
{
  printf 'red 255 0 0\n'
  printf '\377\000 12 x\000 7\n'              # a name of two bytes, one of them zero; a component that is not a number
  printf '\000\000\000\000\000\000\n'         # no blank: no entry
  every_byte && printf '\n'
  printf 'bin\001ary \001 \002 \003 \004\n'   # control bytes as components count as 0
  printf '\303( 1 2 3'                        # a name that is not UTF-8
} >"$(confdir)/colors"
{
  printf 'println \377\000 a\n'
  printf 'println red|\303( b\n'
  printf 'println bin\001ary c\n'
  printf 'println \000 d'
} >"$(confdir)/conf"
fs_snapshot
fs_run
expect_rc 0
{
  printf '%s%sa%s\n' "$(cell 0)" "$(sgr 12 0 7)" "$RST"
  printf '%s%s%sb%s\n' "$(cell 1)" "$RED" "$(sgr 1 2 3)" "$RST"
  printf '%s%sc%s\n' "$(cell 2)" "$(sgr 0 0 0)" "$RST"
  printf '%sd%s\n' "$(cell 3)" "$RST"
  cat_rows 4
} >"$T/want"
expect_same stdout "$OUT" "$T/want"
printf 'Unknown format code:  \000\n' >"$T/want"
expect_same stderr "$ERR" "$T/want"
expect_home_unchanged
fs_end

fs_begin hostile-colour-numbers
# No range test: what parses as a 64-bit decimal is written as it is; everything else counts as 0.
fs_colors $'big 300 -5 99999999999999999999
edge 9223372036854775807 -9223372036854775808 9223372036854775808
sign +7 --5 +-5
lead 007 -0 +0
nodigit 0x10 1e3 \xd9\xa1
cr 1 2 3\r
gap  5 6 7'
fs_conf $'println big a\nprintln edge b\nprintln sign c\nprintln lead d\nprintln nodigit e\nprintln cr f\nprintln gap g'
fs_snapshot
fs_run
expect_rc 0
expect_stdout "$(cell 0)$(sgr 300 -5 0)a${RST}
$(cell 1)$(sgr 9223372036854775807 -9223372036854775808 0)b${RST}
$(cell 2)$(sgr 7 0 0)c${RST}
$(cell 3)$(sgr 7 0 0)d${RST}
$(cell 4)$(sgr 0 0 0)e${RST}
$(cell 5)$(sgr 1 2 0)f${RST}
$(cell 6)$(sgr 0 5 6)g${RST}
$(cell 7)
"
expect_stderr ''
expect_home_unchanged
fs_end

fs_begin hostile-custom-logo
fs_colors "$DEFAULT_COLORS"
fs_conf $'println * x\nprintln * y'
# Each byte outside a valid UTF-8 sequence counts as one column; the widest row has 3, so the cell is 5 wide.
printf 'a\000b\n\377\376\n\303\251\303\n\342\202\254\342\202\n\360\237\224\245\n\355\240\200\n\300\257\n\r\r\n' \
  >"$HOMEDIR/logo.art"
fs_snapshot
fs_run "--ascii=$HOMEDIR/logo.art"
expect_rc 0
printf 'a\000b  x%s\n\377\376   y%s\n\303\251\303   \n\342\202\254\342\202  \n\360\237\224\245    \n\355\240\200  \n\300\257   \n\r\r   \n     \n' \
  "$RST" "$RST" >"$T/want"
expect_same stdout "$OUT" "$T/want"
expect_stderr ''
expect_home_unchanged
# The logo is garbage throughout: 254 code points in the first row, so a cell of 256.
{ every_byte && printf '\n\000'; } >"$HOMEDIR/logo.art"
fs_snapshot
fs_run "--ascii=$HOMEDIR/logo.art"
expect_rc 0
{ every_byte && printf '  x%s\n\000%255sy%s\n' "$RST" '' "$RST"; } >"$T/want"
expect_same stdout "$OUT" "$T/want"
expect_stderr ''
expect_home_unchanged
# A logo that is a directory cannot be read: one empty row, so a cell of two blanks.
fs_run "--ascii=$HOMEDIR"
expect_rc 0
expect_stdout "  x${RST}"$'\n'"  y${RST}"$'\n'
expect_stderr ''
expect_home_unchanged
fs_end

fs_begin hostile-config-directories
# A layout file that is a directory cannot be read: no statements, no message, and nothing in it is touched.
fs_colors "$DEFAULT_COLORS"
mkdir -p "$(confdir)/conf" && printf 'println red inner' >"$(confdir)/conf/inner"
fs_snapshot
fs_run
expect_rc 0
expect_stdout "$(cat_rows 0)"$'\n'
expect_stderr ''
expect_home_unchanged
# A colour table that is a directory: an empty table, so "red" is an undefined token.
rm -rf "$(confdir)/conf" "$(confdir)/colors"
mkdir -p "$(confdir)/colors" && printf 'red 1 2 3' >"$(confdir)/colors/inner"
fs_conf $'println red x\nprintln * y'
fs_snapshot
fs_run
expect_rc 0
expect_stdout "$(cell 0)x${RST}
$(cell 1)y${RST}
$(cat_rows 2)
"
expect_stderr $'Unknown format code:  red\n'
expect_home_unchanged
fs_end
