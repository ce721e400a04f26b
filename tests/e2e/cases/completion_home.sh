# The bash completion reads "~" after "--ascii=" as the program does: /home/ followed by the output of whoami,
# not $HOME. The run's own root holds the user's files under /home, and $HOME a decoy that must not be offered.
. "$(dirname "$0")/../harness.sh"
. "$HERE/complete.sh"

fs_begin completion-home
for d in /home/ann/artdir /home/ann/notes /home/an /home/fake/artdecoy; do mkdir -p "$(fs_fixture "$d")"; done
fs_rootfile /home/ann/art.txt ''
fs_rootfile /home/ann/artdir/inner.txt ''
# The completing bash sees only the run's root: its own copy of the completion, and on PATH only the
# programs it runs (whoami is the harness's stub, so the machine's own cannot answer).
cp "$COMPLETION" "$T/fluffyscan.bash"
COMPLETION=$T/fluffyscan.bash
ln -s "$(command -v bash)" "$STUBS/bash" && ln -s "$(command -v sort)" "$STUBS/sort"
COMPLETE_IN=(fs_in_root /usr/bin/env -i HOME=/home/fake PATH="$STUBS")
c() { expect_true "completing [$*]" completes "$@"; }
c fluffyscan --ascii=~/ -- --ascii=~/art.txt --ascii=~/artdir/ --ascii=~/notes/
c fluffyscan --ascii=~/art -- --ascii=~/art.txt --ascii=~/artdir/
c fluffyscan --ascii=~/artdir/ -- --ascii=~/artdir/inner.txt
c fluffyscan --ascii=~ -- --ascii=~/
c fluffyscan --ascii = '~/a' -- '~/art.txt' '~/artdir/'
c fluffyscan --ascii=~/artde --
# Without whoami the program reads "~" as "/home/", and so does the completion.
fs_nostub whoami
c fluffyscan --ascii=~a -- --ascii=~an/ --ascii=~ann/
fs_end
