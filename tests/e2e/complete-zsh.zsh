#!/bin/zsh -f
# Completes LINE in a real interactive zsh (a zpty session, compinit, the completion under test first in fpath)
# and prints the words completion would insert for its last word, one per line: every match is inserted at
# once, so a reply reads as the command line would.
# usage: complete-zsh.zsh COMPLETIONDIR WORKDIR LINE
zmodload zsh/zpty || exit 1
compdir=$1 work=$2 line=$3
out=$work/zsh-matches
: >$out
read -r -d '' setup <<SETUP
PS1='' PS2='' RPS1=''
unsetopt zle_bracketed_paste beep
fpath=(${(q)compdir} \$fpath)
autoload -Uz compinit && compinit -u -d ${(q)work}/zcompdump
_fs_all() { compstate[insert]=all; compstate[list]=; print -r -- \$compstate[nmatches] >${(q)out}.count }
_fs_complete() { comppostfuncs=(_fs_all); _main_complete }
zle -C fs-complete complete-word _fs_complete
_fs_dump() { zle fs-complete; print -r -- "\$BUFFER" >${(q)out}; BUFFER= }
zle -N fs-dump _fs_dump
bindkey '^I' fs-dump
cd ${(q)PWD}
SETUP
print -r -- "$setup" >$work/zsh-setup
zpty z zsh -f -i
zpty -w z "source ${(q)work}/zsh-setup; print READY-\$((6*7))"
zpty -r -m z junk '*READY-42*' || exit 1
zpty -w -n z "$line"$'\t'
zpty -w z "print DONE-\$((6*7))"
zpty -r -m z junk '*DONE-42*' || exit 1
zpty -d z
# No match leaves the line as it was.
[[ $(<$out.count) == 0 ]] && exit 0
# The words before the one completed stay as they were typed.
buffer=$(<$out)
kept=${line% *}
[[ $line == *' '* ]] && buffer=${buffer#"$kept "}
print -rl -- ${(Q)${(z)buffer}}
