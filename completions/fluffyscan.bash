# bash completion for fluffyscan

_fluffyscan() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()

  # "=" is a word break for readline by default: "--ascii=x" may reach us as "--ascii" "=" "x".
  local prev=${COMP_WORDS[COMP_CWORD - 1]-} before=${COMP_WORDS[COMP_CWORD - 2]-}
  if [[ $cur == "=" && $prev == --ascii ]]; then
    cur=
  elif [[ $prev == "=" && $before == --ascii ]]; then
    :
  elif [[ $cur == --ascii=* ]]; then
    cur=${cur#--ascii=}
    local prefix=--ascii=
  else
    if [[ $cur == "=" || $prev == "=" ]]; then
      return 0  # after "--distro=" any id goes; there is nothing to offer
    fi
    local opt
    for opt in --ascii= --distro= --nouwu --usepng --noascii --nocolor; do
      [[ $opt == "$cur"* ]] && COMPREPLY+=("$opt")
    done
    # An option that ends in "=" takes its value in the same word: no blank after it.
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return 0
  fi

  # File names after "--ascii=".
  local IFS=$'\n' f
  compopt -o filenames 2>/dev/null
  for f in $(compgen -f -- "$cur"); do
    COMPREPLY+=("${prefix-}$f")
  done
  return 0
}

complete -F _fluffyscan fluffyscan
