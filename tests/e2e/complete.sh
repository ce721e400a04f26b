# Asking completions/fluffyscan.bash for its replies, as bash would: sourced by the completion cases.
COMPLETION=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/completions/fluffyscan.bash
COMPLETE_IN=() # a command the completing bash runs through

# completes WORDS... -- EXPECTED...: completing the last word of WORDS offers exactly EXPECTED, in any order;
# otherwise it says what it got and fails.
completes() {
  local words=() want=() got expected
  while [ "$1" != -- ]; do words+=("$1") && shift; done
  shift
  want=("$@")
  got=$("${COMPLETE_IN[@]}" bash --norc --noprofile -c '
    source "$1" && shift
    COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMPREPLY=()
    _fluffyscan
    [ ${#COMPREPLY[@]} -gt 0 ] && printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' _ "$COMPLETION" "${words[@]}")
  expected=$([ ${#want[@]} -gt 0 ] && printf '%s\n' "${want[@]}" | LC_ALL=C sort)
  [ "$got" = "$expected" ] && return 0
  echo "--- completing [${words[*]}]"
  echo "  expected: $(echo $expected)"
  echo "  got:      $(echo $got)"
  return 1
}
