# bash completion for fluffyscan

_fluffyscan() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()

  # "=" is a word break for readline by default: "--ascii=x" may reach us as "--ascii" "=" "x".
  local prev=${COMP_WORDS[COMP_CWORD - 1]-} before=${COMP_WORDS[COMP_CWORD - 2]-}
  # The values of "--picture=" and "--distro=" (the ids with art or a picture of their own), in either way of
  # arriving.
  local -A values=([picture]="auto iterm2 kitty sixel symbols none" [distro]="Alpine alpine arch quib ubuntu")
  local option v
  for option in "${!values[@]}"; do
    if [[ ($prev == --$option && $cur == "=") || ($before == --$option && $prev == "=") ]]; then
      [[ $cur == "=" ]] && cur=
      for v in ${values[$option]}; do [[ $v == "$cur"* ]] && COMPREPLY+=("$v"); done
      return 0
    elif [[ $cur == --$option=* ]]; then
      for v in ${values[$option]}; do [[ $v == "${cur#--"$option"=}"* ]] && COMPREPLY+=("--$option=$v"); done
      return 0
    fi
  done
  # Picture files (and the folders on the way to them) after "--image=", whose "~/" is $HOME's, as a shell's.
  local image=
  if [[ $cur == "=" && $prev == --image ]]; then
    image=1 cur=
  elif [[ $prev == "=" && $before == --image ]]; then
    image=1
  elif [[ $cur == --image=* ]]; then
    image=1 cur=${cur#--image=}
    local prefix=--image=
  fi
  if [[ $image ]]; then
    local IFS=$'\n' f
    compopt -o filenames 2>/dev/null
    for f in $(compgen -f -- "$cur"); do
      if [[ -d ${f/#\~/$HOME} ]]; then
        COMPREPLY+=("${prefix-}$f")
      elif [[ ${f,,} == *.@(png|jpg|jpeg|gif|webp) ]]; then
        COMPREPLY+=("${prefix-}$f")
      fi
    done
    return 0
  fi
  if [[ $cur == "=" && $prev == --ascii ]]; then
    cur=
  elif [[ $prev == "=" && $before == --ascii ]]; then
    :
  elif [[ $cur == --ascii=* ]]; then
    cur=${cur#--ascii=}
    local prefix=--ascii=
  else
    if [[ $cur == "=" || $prev == "=" ]]; then
      return 0  # after an "=" of no option of ours there is nothing to offer
    fi
    local opt
    for opt in --ascii= --distro= --nouwu --usepng --picture= --image= --picture-size= --noascii --nocolor --json \
      --check; do
      [[ $opt == "$cur"* ]] && COMPREPLY+=("$opt")
    done
    # An option that ends in "=" takes its value in the same word: no blank after it.
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return 0
  fi

  # File names after "--ascii=". The program reads every "~" as /home/ followed by the output of whoami,
  # not as $HOME, so names are looked up there; the reply keeps the word as typed.
  local look=$cur tilde=
  if [[ $cur == *"~"* ]]; then
    local user
    user=$(whoami 2>/dev/null </dev/null)
    look=${cur//"~"/"/home/${user//$'\n'/}"}
    tilde=1
  fi
  local IFS=$'\n' f
  compopt -o filenames 2>/dev/null
  for f in $(compgen -f -- "$look"); do
    # Readline would test for a directory under $HOME; mark the program's directories here instead.
    [[ $tilde && -d $f ]] && f+=/
    COMPREPLY+=("${prefix-}$cur${f#"$look"}")
  done
  [[ $tilde ]] && compopt -o nospace 2>/dev/null
  return 0
}

complete -F _fluffyscan fluffyscan
