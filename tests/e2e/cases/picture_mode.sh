# Picture mode: after the display, the cursor is saved ("ESC 7") and goes back up by the rows begun, the
# picture for the distribution id follows as an iTerm2 inline image (its size in bytes in the header, its file
# in Base64), and "ESC 8" brings the cursor back below the display; ids without a picture send none, size 0.
. "$(dirname "$0")/../harness.sh"

IMAGES=$HERE/../../src/images
# head_for SIZE: the header of a picture of SIZE bytes.
head_for() { printf '%s' "${ESC}]1337;File=inline=1;size=$1;width=12;height=12:"; }
HEAD=$(head_for 0)
END=$'\a\e8'
B15=$(printf '%15s' '')
# The reserved area is 13 blanks and 12 line feeds, so the cell is 15 wide; "println * a" beside it
# fills the first of its 13 rows.
AREA="${B15}a${RST}"$'\n'
for i in $(seq 2 13); do AREA+="$B15"$'\n'; done

# expect_picture FILE: the output ends with the header for FILE's size, FILE in Base64 (one line, standard
# alphabet, "=" pad) and "\a\e8", right after $BEFORE; decoded, the payload is FILE byte for byte.
expect_picture() {
  local head
  head=$(head_for "$(stat -c %s "$1")")
  expect_stdout "$BEFORE$head$(base64 -w0 "$1")$END"
  head -c -3 "$OUT" | tail -c +$((${#BEFORE} + ${#head} + 1)) | base64 -d >"$T/decoded" 2>/dev/null
  expect_true "the payload decodes to $(basename "$1")" cmp -s "$T/decoded" "$1"
}

fs_begin no-picture
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
# Ids without an entry, the forced empty id among them, send the header with nothing after it.
while read -r id args; do
  fs_osrelease "ID=$id"$'\n'
  # shellcheck disable=SC2086
  fs_run $args
  FS_NAME="no-picture: ID=$id $args"
  expect_stdout "$AREA${ESC}7${ESC}[13A$HEAD$END"
  expect_stderr ''
  expect_rc 0
done <<'CASES'
fedora  --usepng
Arch    --usepng
ARCH    --usepng
Ubuntu  --usepng
arch    --usepng --distro=
ubuntu  --distro=fedora --usepng
CASES
FS_NAME=no-picture
fs_end

fs_begin sixteen-rows
fs_colors "$DEFAULT_COLORS"
# 16 text rows outrun the 13 rows of the area: the cursor goes up by all 16, the later rows' blank
# cells included.
layout='println * n1'
shown="${B15}n1${RST}"$'\n'
for i in $(seq 2 16); do
  layout+=$'\n'"println * n$i"
  shown+="${B15}n$i${RST}"$'\n'
done
fs_conf "$layout"
fs_run --usepng
expect_stdout "$shown${ESC}7${ESC}[16A$HEAD$END"
expect_stderr ''
# When the last row is left unfinished, it still counts, and the picture follows straight after it.
fs_conf "${layout%"println * n16"}print * n16"
fs_run --usepng
expect_stdout "${shown%$'\n'}${ESC}7${ESC}[16A$HEAD$END"
fs_end

fs_begin which-picture
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
BEFORE="$AREA${ESC}7${ESC}[13A"
# The forced id wins over the os-release ID; without one the os-release ID chooses, exactly.
while read -r osid file args; do
  fs_osrelease "NAME=x"$'\n'"ID=$osid"$'\n'
  # shellcheck disable=SC2086
  fs_run $args
  FS_NAME="which-picture: ID=$osid $args"
  expect_picture "$IMAGES/$file"
  expect_stderr ''
done <<'CASES'
arch     ubuntu.jpg  --usepng --distro=ubuntu
fedora   ubuntu.jpg  --distro=ubuntu --usepng
ubuntu   ubuntu.jpg  --usepng
arch     arch.png    --usepng
"arch"   arch.png    --usepng
quib     arch.png    --usepng
ubuntu   arch.png    --usepng --distro=quib
CASES
FS_NAME=which-picture
expect_true "the Base64 text of the JPEG is 54048 characters" test "$(base64 -w0 "$IMAGES/ubuntu.jpg" | wc -c)" = 54048
# The size counts the file's bytes, not its Base64 text.
fs_run --usepng --distro=ubuntu
expect_true "the JPEG's header says size=40534" grep -qF "$(head_for 40534)" "$OUT"
fs_end

fs_begin no-usepng
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
# Without --usepng the cat is the logo and nothing of the picture is written, whatever the id.
cat_shown="$(cell 0)a${RST}"$'\n'
for i in 1 2 3 4 5 6 7; do cat_shown+="$(cell $i)"$'\n'; done
while read -r id args; do
  fs_osrelease "ID=$id"$'\n'
  # shellcheck disable=SC2086
  fs_run $args
  FS_NAME="no-usepng: ID=$id $args"
  expect_stdout "$cat_shown"
  expect_stderr ''
done <<'CASES'
arch
ubuntu
quib
arch    --distro=ubuntu
arch    --distro=arch
CASES
FS_NAME=no-usepng
fs_rootfile /art.txt $'ab\ncd\n'
fs_osrelease $'ID=arch\n'
fs_run --ascii=/art.txt
expect_stdout "ab  a${RST}"$'\n'"cd  "$'\n'"    "$'\n'
fs_end

fs_begin over-custom-logo
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * a'
# A readable --ascii= file is the logo (rows "ab", "cd" and an empty one, a cell of 4); the picture is
# still drawn over it, chosen by the id as always.
fs_rootfile /art.txt $'ab\ncd\n'
fs_osrelease $'ID=arch\n'
BEFORE="ab  a${RST}"$'\n'"cd  "$'\n'"    "$'\n'"${ESC}7${ESC}[3A"
for args in "--usepng --ascii=/art.txt" "--ascii=/art.txt --usepng --noascii"; do
  # shellcheck disable=SC2086
  fs_run $args
  FS_NAME="over-custom-logo: $args"
  expect_picture "$IMAGES/arch.png"
  expect_stderr ''
done
FS_NAME=over-custom-logo
fs_run --usepng --ascii=/art.txt --distro=ubuntu
expect_picture "$IMAGES/ubuntu.jpg"
fs_osrelease $'ID=fedora\n'
fs_run --ascii=/art.txt --usepng
expect_stdout "$BEFORE$HEAD$END"
fs_end
