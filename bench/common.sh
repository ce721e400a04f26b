# shellcheck shell=bash
# The preamble every benchmark shares, sourced before its options are read: the tree, the program under test
# (--bin may change it), the C compiler for the helpers, and a work directory removed on exit.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${FLUFFYSCAN_BIN:-$root/build/src/fluffyscan}
cc=${CC:-cc}
command -v "$cc" >/dev/null || cc=gcc

# usage ARGS: the script's synopsis, and exit 2.
usage() {
  echo "usage: bench/$(basename "$0") $*" >&2
  exit 2
}
# need_program PATH...: each must be an executable program.
need_program() {
  local b
  for b in "$@"; do
    [ -x "$b" ] || { echo "bench: no program at $b (run make build first)" >&2; exit 2; }
  done
}
# make_work NAME: a fresh directory in $work, removed when the script exits.
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}
