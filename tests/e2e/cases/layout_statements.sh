# The layout file's statements: splitting at single blanks, short lines, unknown actions, carriage
# returns, and where diagnostics land inside the display. --noascii keeps the logo cell at two blanks.
. "$(dirname "$0")/../harness.sh"

fs_begin statements
fs_colors "$DEFAULT_COLORS"
fs_conf 'print red hello  world
println red x
print red
println red 
PRINT red x
show red x
print  red x
println nouwu|bold run'$'\r''
'
fs_run --noascii
expect_rc 0
row1="  ${RED}hello  wowld${RST}${RED}x${RST}"$'\n'
row2="  ${RED}${RST}"$'\n'
row3_cell="  "
row3_rest="wed x${RST}${ESC}[1mrun"$'\r'"${RST}"$'\n'
expect_stdout "$row1$row2$row3_cell$row3_rest"
expect_stderr $'Unknown format code:  \n'
expect_both "$row1$row2$row3_cell"$'Unknown format code:  \n'"$row3_rest"
fs_end

fs_begin crlf-files
fs_colors $'red 255 0 0\r\nblue 0 0 255\r\n'
fs_conf $'println red a\r\nprintln blue b\r\n'
fs_run --noascii --nouwu
# Each rest keeps its carriage return; each colour line's last field is not a number, so blue has no blue.
expect_stdout "  ${RED}a"$'\r'"${RST}"$'\n'"  $(sgr 0 0 0)b"$'\r'"${RST}"$'\n'
expect_stderr ''
fs_end

fs_begin colour-overrides
fs_colors $'red 255 0 0\nred 0 0 255\nbold 1 2 3\norange 255 165 0 bright\n red 9 9 9\nshort 1 2'
fs_conf $'println red|bold|orange x\nprintln short|italic y'
fs_run --noascii --nouwu
expect_stdout "  $(sgr 0 0 255)$(sgr 1 2 3)$(sgr 255 165 0)x${RST}"$'\n'"  ${ESC}[3my${RST}"$'\n'
expect_stderr $'Unknown format code:  short\n'
# Colour off: names select nothing and nothing is reported; bold and italic still work.
fs_run --noascii --nouwu --nocolor
expect_stdout "  ${ESC}[1mx${RST}"$'\n'"  ${ESC}[3my${RST}"$'\n'
expect_stderr ''
fs_end

fs_begin rows-and-logo
fs_colors "$DEFAULT_COLORS"
# Two pieces and a row end share one logo cell; the logo rows left over follow after the last statement.
fs_conf $'print red a\nprint blue b\nprintln white c\nprintln * \xc3\xa4u'
fs_run
expected="$(cell 0)${RED}a${RST}${BLUE}b${RST}${WHITE}c${RST}"$'\n'"$(cell 1)"$'\xc3\xa4'"UwU${RST}"$'\n'
for i in 2 3 4 5 6 7; do expected+="$(cell $i)"$'\n'; done
expect_stdout "$expected"
expect_stderr ''
fs_end

fs_begin ends-without-line-feed
fs_colors "$DEFAULT_COLORS"
# More rows than logo rows and a final print: the display ends without a line feed.
fs_conf $'println red a\nprint red b'
fs_run --noascii --nouwu
expect_stdout "  ${RED}a${RST}"$'\n'"  ${RED}b${RST}"
fs_end
