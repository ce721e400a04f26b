# The bash completion: the six options, and file names after "--ascii=" whether or not "=" breaks words.
set -u
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
COMPLETION=$HERE/../../../completions/fluffyscan.bash
T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-completion.XXXXXX")
trap 'rm -rf "$T"' EXIT
mkdir "$T/artdir" && touch "$T/art.txt" "$T/arc.txt" "$T/other"
cd "$T" || exit 1

failed=0 checks=0
# expect WORDS... -- EXPECTED...: completing the last word of WORDS offers exactly EXPECTED, in any order.
expect() {
  local words=() want=()
  while [ "$1" != -- ]; do words+=("$1") && shift; done
  shift
  want=("$@")
  local got
  got=$(bash --norc --noprofile -c '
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

expect fluffyscan '' -- --ascii= --distro= --nouwu --usepng --noascii --nocolor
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

if [ "$failed" -ne 0 ]; then
  echo "FAILED: completion ($failed of $checks checks)"
  exit 1
fi
echo "ok: completion ($checks checks)"
