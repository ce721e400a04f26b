#!/bin/bash
# Picture mode's costs: the terminal probe on a pty that answers like kitty, like xterm, like tmux with its
# passthrough off, or never; the picture
# step of each protocol; and picture mode to /dev/null against another build of the program.
#
#   bench/picture.sh [--rounds N] [--bin PATH] [--against PATH]
#
# --against  an earlier build: its picture mode to /dev/null is the reference for this one's (budget 1.10)
set -euo pipefail

source "$(dirname "$0")/common.sh"
rounds=100 against=
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift ;;
    --bin) bin=$2; shift ;;
    --against) against=$2; shift ;;
    *) usage "[--rounds N] [--bin PATH] [--against PATH]" ;;
  esac
  shift
done
need_program "$bin"

make_work fluffyscan-picture-bench
"$cc" -O2 -static -o "$work/runner" "$root/bench/runner.c"
"$cc" -O2 -static -o "$work/ptyterm" "$root/bench/ptyterm.c"
cp "$bin" "$work/fluffyscan"
bin=$work/fluffyscan

# A home with the default colour table and a layout of one literal row: no child process, so the figures
# are the picture's.
export HOME=$work/home TERM=xterm-256color
mkdir -p "$HOME"
"$bin" >/dev/null 2>&1 || true
"$bin" >/dev/null 2>&1 || true
printf 'println * a\n' >"$HOME/.config/fluffyscan/conf"
pic=(--usepng --distro=arch)

echo "fluffyscan picture benchmark: $rounds rounds; $(nproc) CPUs; $(uname -sr)"
echo
echo "== The picture step to /dev/null (nothing is asked): each protocol against none (the art)"
"$work/runner" -n "$rounds" -w 5 \
  "none" "$bin" "${pic[@]}" --picture=none :: \
  "iterm2 (auto, nothing asked)" "$bin" "${pic[@]}" :: \
  "kitty" "$bin" "${pic[@]}" --picture=kitty :: \
  "sixel" "$bin" "${pic[@]}" --picture=sixel
if [ -n "$against" ]; then
  cp "$against" "$work/earlier"
  echo
  echo "== Picture mode to /dev/null (--usepng --distro=arch): this build against $against"
  "$work/runner" -n "$rounds" -w 5 -t "$work/against.tsv" \
    "earlier" "$work/earlier" "${pic[@]}" :: "this" "$bin" "${pic[@]}"
fi

echo
echo "== On a pty: median and fastest run in ms, bytes the program wrote"
printf '  %-44s %9s %9s %9s\n' "terminal, command" median fastest bytes
row() {
  local mode=$1
  shift
  read -r median fastest bytes < <("$work/ptyterm" "$mode" "$rounds" "$bin" "$@")
  printf '  %-44s %9s %9s %9s\n' "$mode: ${*#--usepng --distro=arch}" "$median" "$fastest" "$bytes"
}
row kitty "${pic[@]}" --picture=none
row kitty "${pic[@]}" --picture=kitty
row kitty "${pic[@]}"
row vt340 "${pic[@]}" --picture=sixel
row vt340 "${pic[@]}"
row xterm "${pic[@]}" --picture=none
row xterm "${pic[@]}"
row kitty "${pic[@]}" --picture=iterm2
row never "${pic[@]}" --picture=none
row never "${pic[@]}"
# Inside tmux with passthrough off, which tmux show-options tells: a stub that says so, as tmux 3.3a does.
mkdir -p "$work/stubs"
printf '#!/bin/sh\necho off\n' >"$work/stubs/tmux"
chmod +x "$work/stubs/tmux"
PATH=$work/stubs:$PATH row tmux "${pic[@]}" --picture=none
PATH=$work/stubs:$PATH row tmux "${pic[@]}"
