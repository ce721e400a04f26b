# The zsh and fish completions in the real shells: every option, the values of "--distro=" and "--picture=",
# file names after "--ascii=", and "~" read as the program reads it (/home/ followed by the output of whoami,
# not $HOME) in the run's own root, where $HOME holds a decoy that must not be offered.
. "$(dirname "$0")/../harness.sh"
. "$HERE/complete.sh"

for shell in zsh fish; do
  if ! command -v "$shell" >/dev/null; then
    echo "FAILED: $shell is missing (listed in .ci/packages/shells.txt)" >&2
    exit 1
  fi
done

# The options as each shell lists them: zsh adds the "=" once one option is chosen.
ZSH_OPTIONS=(--ascii --check --distro --image --json --noascii --nocolor --nouwu --picture --picture-size --usepng)
FISH_OPTIONS=(--ascii= --check --distro= --image= --json --noascii --nocolor --nouwu --picture= --picture-size= --usepng)

fs_begin completion-shells
mkdir -p "$T/cwd/artdir" "$T/zsh" && touch "$T/cwd/art.txt" "$T/cwd/arc.txt" "$T/cwd/other" "$T/cwd/artdir/inner.txt"
mkdir -p "$T/cwd/pics" && touch "$T/cwd/pics/cat.png" "$T/cwd/pics/dog.JPG" "$T/cwd/pics/me.webp" "$T/cwd/pics/notes.txt"
COMPLETE_WORK=$T/zsh
cd "$T/cwd" || exit 1
for shell in zsh fish; do
  c() { expect_true "$shell completing [$1]" shell_completes "$shell" "$@"; }
  if [ $shell = zsh ]; then options=("${ZSH_OPTIONS[@]}"); else options=("${FISH_OPTIONS[@]}"); fi
  c 'fluffyscan --' -- "${options[@]}"
  c 'fluffyscan ' -- "${options[@]}"
  c 'fluffyscan --as' -- --ascii=
  c 'fluffyscan --no' -- --noascii --nocolor --nouwu
  c 'fluffyscan --ch' -- --check
  c 'fluffyscan --usepng --j' -- --json
  c 'fluffyscan --ascii=ar' -- --ascii=arc.txt --ascii=art.txt --ascii=artdir/
  c 'fluffyscan --ascii=artdir/' -- --ascii=artdir/inner.txt
  c "fluffyscan --ascii=$T/cwd/o" -- "--ascii=$T/cwd/other"
  c 'fluffyscan --distro=' -- --distro=Alpine --distro=alpine --distro=arch --distro=quib --distro=ubuntu
  c 'fluffyscan --distro=ar' -- --distro=arch
  c 'fluffyscan --picture=' -- --picture=auto --picture=iterm2 --picture=kitty --picture=none --picture=sixel --picture=symbols
  c 'fluffyscan --usepng --picture=s' -- --picture=sixel --picture=symbols
  c 'fluffyscan --picture=q' --
  c 'fluffyscan --image=pics/' -- --image=pics/cat.png --image=pics/dog.JPG --image=pics/me.webp
  c 'fluffyscan --image=pics/c' -- --image=pics/cat.png
done
cd / || exit 1
fs_end

fs_begin completion-shells-home
for d in /home/ann/artdir /home/ann/notes /home/an /home/fake/artdecoy; do mkdir -p "$(fs_fixture "$d")"; done
fs_rootfile /home/ann/art.txt ''
fs_rootfile /home/ann/artdir/inner.txt ''
# The completing shells see only the run's root: their own copies of the completions, and on PATH only the
# programs they run (whoami is the harness's stub, so the machine's own cannot answer).
mkdir -p "$T/completions" "$T/zsh"
cp "$COMPLETIONS_DIR/_fluffyscan" "$COMPLETIONS_DIR/fluffyscan.fish" "$ZSH_DRIVER" "$T/completions/"
ZSH_COMPLETION_DIR=$T/completions FISH_COMPLETION=$T/completions/fluffyscan.fish
ZSH_DRIVER=$T/completions/complete-zsh.zsh COMPLETE_WORK=$T/zsh
for tool in zsh fish ls timeout; do ln -s "$(command -v $tool)" "$STUBS/$tool"; done
COMPLETE_IN=(fs_in_root /usr/bin/env -i HOME=/home/fake PATH="$STUBS")
for shell in zsh fish; do
  c() { expect_true "$shell completing [$1]" shell_completes "$shell" "$@"; }
  c 'fluffyscan --ascii=~/' -- --ascii=~/art.txt --ascii=~/artdir/ --ascii=~/notes/
  c 'fluffyscan --ascii=~/art' -- --ascii=~/art.txt --ascii=~/artdir/
  c 'fluffyscan --ascii=~/artdir/' -- --ascii=~/artdir/inner.txt
  c 'fluffyscan --ascii=~/artde' --
done
fs_end
