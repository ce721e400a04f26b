# Asking completions/fluffyscan.bash for its replies, as bash would: sourced by the completion cases.
COMPLETE_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
COMPLETION=$(cd "$COMPLETE_HERE/../.." && pwd)/completions/fluffyscan.bash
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

# The zsh and fish completions, asked in the real shells.
COMPLETIONS_DIR=${COMPLETION%/*}
ZSH_COMPLETION_DIR=$COMPLETIONS_DIR FISH_COMPLETION=$COMPLETIONS_DIR/fluffyscan.fish
ZSH_DRIVER=$COMPLETE_HERE/complete-zsh.zsh
COMPLETE_WORK=${TMPDIR:-/tmp} # where the zsh session keeps its files
# shell_completes SHELL LINE -- EXPECTED...: in zsh or fish, completing the end of LINE offers exactly EXPECTED.
shell_completes() {
  local shell=$1 line=$2 got expected
  shift 3
  case $shell in
    # A shell that does not answer within the limit fails the case rather than the whole suite's time.
    zsh) got=$("${COMPLETE_IN[@]}" timeout -k 5 60 zsh -f "$ZSH_DRIVER" "$ZSH_COMPLETION_DIR" "$COMPLETE_WORK" \
      "$line" </dev/null) ;;
    fish) got=$("${COMPLETE_IN[@]}" timeout -k 5 60 fish --no-config -c 'source $argv[1]; complete -C $argv[2]' \
      "$FISH_COMPLETION" "$line" </dev/null | cut -f 1) ;;
  esac
  got=$(printf '%s\n' "$got" | sed '/^$/d' | LC_ALL=C sort)
  expected=$([ $# -gt 0 ] && printf '%s\n' "$@" | LC_ALL=C sort)
  [ "$got" = "$expected" ] && return 0
  echo "--- $shell completing [$line]"
  echo "  expected: $(echo $expected)"
  echo "  got:      $(echo $got)"
  return 1
}

# installed_completions SHAREDIR ZSHDIR: the bash, zsh and fish completions that a package or make install put
# under SHAREDIR (ZSHDIR is the fpath folder of _fluffyscan below it) each complete "--no" in its real shell.
installed_completions() {
  local share=$1 zshdir=$2 fails=0
  COMPLETION=$share/bash-completion/completions/fluffyscan
  ZSH_COMPLETION_DIR=$share/$zshdir FISH_COMPLETION=$share/fish/vendor_completions.d/fluffyscan.fish
  [ -f "$COMPLETION" ] && [ -f "$ZSH_COMPLETION_DIR/_fluffyscan" ] && [ -f "$FISH_COMPLETION" ] || {
    echo "--- missing: $(ls "$COMPLETION" "$ZSH_COMPLETION_DIR/_fluffyscan" "$FISH_COMPLETION" 2>&1 >/dev/null)"
    return 1
  }
  completes fluffyscan --no -- --noascii --nocolor --nouwu || fails=1
  shell_completes zsh 'fluffyscan --no' -- --noascii --nocolor --nouwu || fails=1
  shell_completes fish 'fluffyscan --no' -- --noascii --nocolor --nouwu || fails=1
  return $fails
}
