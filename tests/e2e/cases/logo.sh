# The logo column: the Alpine art and the cat and which ids choose them, --noascii, --ascii= with its
# files and "~" expansion, and the area --usepng reserves for the picture.
. "$(dirname "$0")/../harness.sh"

SIX_ROWS=$'println * a\nprintln * b\nprintln * c\nprintln * d\nprintln * e\nprintln * f'
# six_rows CELLFN ROWS: the display of SIX_ROWS beside a logo of ROWS rows drawn by CELLFN, into SHOWN.
six_rows() {
  local i letters=(a b c d e f)
  SHOWN=
  for i in 0 1 2 3 4 5; do SHOWN+="$($1 $i)${letters[$i]}${RST}"$'\n'; done
  for ((i = 6; i < $2; i++)); do SHOWN+="$($1 $i)"$'\n'; done
}

fs_begin alpine-art
fs_colors "$DEFAULT_COLORS"
fs_conf "$SIX_ROWS"
six_rows alpine_cell 9
ALPINE_SHOWN=$SHOWN
six_rows cell 8
CAT_SHOWN=$SHOWN
expect_true "Alpine row 5 is 18 bytes" test "$(printf '%s' "${ALPINE_ROWS[5]}" | wc -c)" = 18
fs_run --distro=Alpine
expect_stdout "$ALPINE_SHOWN"
expect_stderr ''
expect_rc 0
# Which arguments and os-release ids choose which art; ids compare exactly, and the last --distro= wins.
while read -r id shown args; do
  fs_osrelease "ID=$id"$'\n'
  # shellcheck disable=SC2086
  fs_run $args
  FS_NAME="alpine-art: ID=$id ${args:-(no arguments)}"
  if [ "$shown" = alpine ]; then expect_stdout "$ALPINE_SHOWN"; else expect_stdout "$CAT_SHOWN"; fi
done <<'CASES'
Alpine  alpine
Alpine  alpine --distro=arch --distro=Alpine
testos  alpine --distro=alpine
alpine  alpine
alpine  alpine --distro=ubuntu --distro=alpine
ALPINE  cat
testos  cat    --distro=ALPINE
alpine  cat    --distro=Alpine-x
Alpine  cat    --distro=
Alpine  cat    --distro=Alpine --distro=arch
Alpine  cat    --distro=ubuntu
CASES
FS_NAME=alpine-art
# Blanks around "=" and quotes around the value do not change the id.
fs_osrelease $'ID = "Alpine"\n'
fs_run
expect_stdout "$ALPINE_SHOWN"
fs_end

fs_begin no-ascii
fs_colors "$DEFAULT_COLORS"
fs_conf $'println * a\nprint * b\nprintln * c'
# One empty logo row, so every row begins with two blanks and nothing follows the last statement.
for args in --noascii "--noascii --distro=Alpine"; do
  # shellcheck disable=SC2086
  fs_run $args
  expect_stdout "  a${RST}"$'\n'"  b${RST}c${RST}"$'\n'
  expect_stderr ''
done
fs_end

fs_begin custom-ascii
fs_colors "$DEFAULT_COLORS"
fs_conf $'println * a\nprintln * b\nprintln * c'
fs_rootfile /art.txt $'ab\ncd\xc3\xa9'
# Cell width 5: the widest row is 3 code points (4 bytes).
ART_SHOWN="ab   a${RST}"$'\n'$'cd\xc3\xa9'"  b${RST}"$'\n'"     c${RST}"$'\n'
fs_run --ascii=/art.txt
expect_stdout "$ART_SHOWN"
expect_stderr ''
# The file's text replaces any other logo choice; the last --ascii= counts.
fs_run --noascii --distro=Alpine --ascii=/missing --ascii=/art.txt
expect_stdout "$ART_SHOWN"
# A file ending in a line feed has an empty last row.
fs_rootfile /nl.txt $'ab\n'
fs_run --ascii=/nl.txt
expect_stdout "ab  a${RST}"$'\n'"    b${RST}"$'\n'"    c${RST}"$'\n'
# A missing file, an empty path and a directory give one empty row: the cell of --noascii.
NO_LOGO="  a${RST}"$'\n'"  b${RST}"$'\n'"  c${RST}"$'\n'
for arg in --ascii=/missing --ascii= --ascii=/ "--ascii=/art.txt --ascii="; do
  # shellcheck disable=SC2086
  fs_run $arg
  FS_NAME="custom-ascii: $arg"
  expect_stdout "$NO_LOGO"
  expect_stderr ''
done
FS_NAME=custom-ascii
fs_end

fs_begin ascii-tilde
fs_colors "$DEFAULT_COLORS"
fs_conf $'println * a'
fs_rootfile /home/ann/art.txt 'ann'
fs_rootfile /home/ann/a/home/annb 'both'
# "~" is /home/ and the user name from whoami, wherever HOME points.
fs_run --ascii=~/art.txt
expect_stdout "ann  a${RST}"$'\n'
fs_run --ascii=~/a~b
expect_stdout "both  a${RST}"$'\n'
fs_stub whoami $'root\n'
fs_rootfile /home/root/art.txt 'root'
fs_run --ascii=~/art.txt
expect_stdout "root  a${RST}"$'\n'
# Without whoami the user name is empty: "~x" is /home/x.
fs_nostub whoami
fs_rootfile /home/x 'nobody'
fs_run --ascii=~x
expect_stdout "nobody  a${RST}"$'\n'
fs_end

fs_begin picture-area
fs_colors "$DEFAULT_COLORS"
fs_conf $'println * a\nprint * b'
# 13 blanks, then 12 empty rows; the cell is 15 wide. The os-release id has no picture, so the picture
# escape that follows carries no data.
area="$(printf '%15s' '')a${RST}"$'\n'"$(printf '%15s' '')b${RST}"$'\n'
for i in $(seq 3 13); do area+="$(printf '%15s' '')"$'\n'; done
picture="${ESC}7${ESC}[13A${ESC}]1337;File=inline=1;size=0;width=12;height=12:"$'\a\e8'
for args in --usepng "--usepng --noascii" "--noascii --usepng --distro=Alpine --distro=testos"; do
  # shellcheck disable=SC2086
  fs_run $args
  FS_NAME="picture-area: $args"
  expect_stdout "$area$picture"
  expect_stderr ''
done
FS_NAME=picture-area
# A readable --ascii= file takes the place of the area; the picture still follows, here straight after
# the unfinished last row.
fs_rootfile /art.txt 'xy'
fs_run --usepng --ascii=/art.txt
expect_stdout "xy  a${RST}"$'\n'"    b${RST}${ESC}7${ESC}[2A${ESC}]1337;File=inline=1;size=0;width=12;height=12:"$'\a\e8'
# So does one that cannot be read: the logo is then one empty row, not the reserved area.
fs_run --usepng --ascii=/missing
expect_stdout "  a${RST}"$'\n'"  b${RST}${ESC}7${ESC}[2A${ESC}]1337;File=inline=1;size=0;width=12;height=12:"$'\a\e8'
fs_end
