# Command-line options: each whole-word option alone and together, arguments that only look like options,
# the last --distro= winning for the picture, and whoami running once per --ascii= argument.
. "$(dirname "$0")/../harness.sh"

fs_begin option-words
fs_colors "$DEFAULT_COLORS"
fs_conf $'println red|bold router\nprintln italic|nouwu router'
logo_rest() { local i s=; for i in 2 3 4 5 6 7; do s+="$(cell $i)"$'\n'; done; printf '%s' "$s"; }
REST=$(logo_rest)$'\n'
B="${ESC}[1m" I="${ESC}[3m"
plain_rows="$(cell 0)${RED}${B}woUwUtew${RST}"$'\n'"$(cell 1)${I}router${RST}"$'\n'"$REST"
# Only the exact words count; everything else is ignored without a word.
while read -r expected args; do
  case $expected in
  plain) want=$plain_rows ;;
  nouwu) want="$(cell 0)${RED}${B}router${RST}"$'\n'"$(cell 1)${I}router${RST}"$'\n'"$REST" ;;
  nocolor) want="$(cell 0)${B}woUwUtew${RST}"$'\n'"$(cell 1)${I}router${RST}"$'\n'"$REST" ;;
  noascii) want="  ${RED}${B}woUwUtew${RST}"$'\n'"  ${I}router${RST}"$'\n' ;;
  all) want="  ${B}router${RST}"$'\n'"  ${I}router${RST}"$'\n' ;;
  esac
  # shellcheck disable=SC2086
  fs_run $args
  FS_NAME="option-words: ${args:-(none)}"
  expect_stdout "$want"
  expect_stderr ''
  expect_rc 0
done <<'CASES'
plain
plain   -nouwu --NOUWU --nouwu=1 nouwu ---nouwu -- --help --version -h
plain   --NOCOLOR --nocolor=0 -noascii --noascii=yes --usepng=1 --ascii --distro -ascii=/x
nouwu   --nouwu
nouwu   --nouwu --nouwu
nocolor --nocolor
noascii --noascii
all     --nocolor --noascii --nouwu
all     --nouwu --noascii x --nocolor
CASES
FS_NAME=option-words
fs_end

fs_begin last-distro-wins
fs_colors "$DEFAULT_COLORS"
fs_conf $'println * a'
# The picture follows the last --distro=: its data is the Base64 text of that id's picture file.
IMAGES=$HERE/../../src/images
# ends_with FILE: the output ends with the bytes of FILE.
ends_with() { tail -c "$(stat -c %s "$1")" "$OUT" | cmp -s - "$1"; }
while read -r file args; do
  # shellcheck disable=SC2086
  fs_run --usepng $args
  FS_NAME="last-distro-wins: $args"
  payload= size=0
  [ "$file" = - ] || payload=$(base64 -w0 "$IMAGES/$file") size=$(stat -c %s "$IMAGES/$file")
  printf '%s' "${ESC}]1337;File=inline=1;size=$size;width=12;height=12:$payload"$'\a\e8' >"$T/tail"
  expect_true "the picture of $file ends the output" ends_with "$T/tail"
done <<'CASES'
arch.png   --distro=ubuntu --distro=arch
ubuntu.jpg --distro=arch --distro=ubuntu
-          --distro=arch --distro=
CASES
FS_NAME=last-distro-wins
fs_end

fs_begin whoami-per-ascii-argument
fs_colors "$DEFAULT_COLORS"
fs_conf $'println * a'
# A whoami that counts its runs in a file of the test directory (visible inside the run's root).
printf '#!/bin/sh\necho x >>"%s"\necho ann\n' "$T/whoami.log" >"$STUBS/whoami"
chmod +x "$STUBS/whoami"
fs_run_once --ascii=/a --ascii=/b --ascii=~/c --nouwu
expect_true "whoami ran once per --ascii= argument" test "$(wc -l <"$T/whoami.log")" = 3
rm -f "$T/whoami.log"
fs_run_once --nouwu --distro=x
expect_true "no --ascii=, no whoami" test ! -e "$T/whoami.log"
fs_end
