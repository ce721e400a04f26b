# The bash completion: the seven options, the values of "--picture=", and file names after "--ascii=" whether or not "=" breaks words,
# with "~" read as the program reads it.
set -u
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
COMPLETION=$HERE/../../../completions/fluffyscan.bash
T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-completion.XXXXXX")
trap 'rm -rf "$T"' EXIT
mkdir "$T/artdir" && touch "$T/art.txt" "$T/arc.txt" "$T/other"
cd "$T" || exit 1

failed=0 checks=0
IN=() # a command the completion runs through
# expect WORDS... -- EXPECTED...: completing the last word of WORDS offers exactly EXPECTED, in any order.
expect() {
  local words=() want=()
  while [ "$1" != -- ]; do words+=("$1") && shift; done
  shift
  want=("$@")
  local got
  got=$("${IN[@]}" bash --norc --noprofile -c '
    source "$1" && shift
    COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMPREPLY=()
    _fluffyscan
    [ ${#COMPREPLY[@]} -gt 0 ] && printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' _ "$COMPLETION" "${words[@]}")
  local expected
  expected=$([ ${#want[@]} -gt 0 ] && printf '%s\n' "${want[@]}" | LC_ALL=C sort)
  checks=$((checks + 1))
  if [ "$got" != "$expected" ]; then
    failed=$((failed + 1))
    echo "--- FAIL completing [${words[*]}]"
    echo "  expected: $(echo $expected)"
    echo "  got:      $(echo $got)"
  fi
}

expect fluffyscan '' -- --ascii= --distro= --nouwu --usepng --picture= --noascii --nocolor
expect fluffyscan --p -- --picture=
expect fluffyscan --picture = '' -- auto iterm2 kitty sixel none
expect fluffyscan --picture = -- auto iterm2 kitty sixel none
expect fluffyscan --picture = s -- sixel
expect fluffyscan --picture=k -- --picture=kitty
expect fluffyscan --picture=x --
expect fluffyscan --no -- --nouwu --noascii --nocolor
expect fluffyscan --nouwu --us -- --usepng
expect fluffyscan --as -- --ascii=
expect fluffyscan -x --
# readline splits "--ascii=ar" into "--ascii" "=" "ar"; the reply replaces only the part after "=".
expect fluffyscan --ascii = '' -- arc.txt art.txt artdir other
expect fluffyscan --ascii = -- arc.txt art.txt artdir other
expect fluffyscan --ascii = ar -- arc.txt art.txt artdir
# With "=" taken out of COMP_WORDBREAKS the word arrives whole and the reply keeps the option.
expect fluffyscan --ascii=ar -- --ascii=arc.txt --ascii=art.txt --ascii=artdir
expect fluffyscan --distro = ar --

# "~" is /home/ followed by the output of whoami, as in the program, and not $HOME: a private /home holds
# the user's files, and $HOME holds a decoy that must not be offered.
if unshare -m --propagation private /bin/true 2>/dev/null; then
  IN=(unshare -m --propagation private)
elif unshare -rm --propagation private /bin/true 2>/dev/null; then
  IN=(unshare -rm --propagation private)
else
  echo "SKIPPED: no private mount namespace for the \"~\" cases"
  [ "$failed" -eq 0 ] && exit 77
fi
if [ ${#IN[@]} -gt 0 ]; then
  # PATH holds only what the checks run, so the machine's own whoami cannot answer.
  mkdir -p "$T/bin" "$T/fakehome/artdecoy"
  ln -s "$(command -v bash)" "$T/bin/bash" && ln -s "$(command -v sort)" "$T/bin/sort"
  printf '#!/bin/sh\necho ann\n' >"$T/bin/whoami"
  chmod +x "$T/bin/whoami"
  printf '%s\n' "/bin/mount -t tmpfs fluffyscan-home /home" \
    "/bin/mkdir -p /home/ann/artdir /home/ann/notes /home/an" \
    ": >/home/ann/art.txt && : >/home/ann/artdir/inner.txt && exec \"\$@\"" >"$T/with-home.sh"
  IN+=(/usr/bin/env HOME="$T/fakehome" PATH="$T/bin" /bin/bash -e "$T/with-home.sh")
  expect fluffyscan --ascii=~/ -- --ascii=~/art.txt --ascii=~/artdir/ --ascii=~/notes/
  expect fluffyscan --ascii=~/art -- --ascii=~/art.txt --ascii=~/artdir/
  expect fluffyscan --ascii=~/artdir/ -- --ascii=~/artdir/inner.txt
  expect fluffyscan --ascii=~ -- --ascii=~/
  expect fluffyscan --ascii = '~/a' -- '~/art.txt' '~/artdir/'
  expect fluffyscan --ascii=~/artde --
  # Without whoami the program reads "~" as "/home/", and so does the completion.
  rm "$T/bin/whoami"
  expect fluffyscan --ascii=~a -- --ascii=~an/ --ascii=~ann/
fi

if [ "$failed" -ne 0 ]; then
  echo "FAILED: completion ($failed of $checks checks)"
  exit 1
fi
echo "ok: completion ($checks checks)"
