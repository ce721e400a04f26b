#!/bin/bash
# Installs the Debian packages of one set that are not installed yet.
#
#   install-deps.sh build    what building the program needs (make run)
#   install-deps.sh test     that and what the whole test suite needs (make test)
#   install-deps.sh ci       all of it and what the CI steps need (.ci/run); also the form without argument
#   install-deps.sh LIST...  only the named lists, e.g. "pictures" for .ci/packages/pictures.txt
#   install-deps.sh --print ...  names the packages those arguments take in, and installs nothing
#
# Each file .ci/packages/NAME.txt is one list, for one purpose, named after it. Its first line says which set
# it belongs to:
#   # set: build      needed to build the program (compiler, CMake, libraries it links)
#   # set: test       needed by make test only (a test's tools, a terminal it runs in)
#   # set: ci         needed by a step of .ci/steps/ only (linters, fuzzing, packaging)
# then comments (#) and package names separated by blanks or line feeds. The sets nest: test installs build's
# lists too, ci every list. A list without a set line is taken as test (and said so), so a test that needs it
# keeps working; give it its line.
set -euo pipefail
cd "$(dirname "$0")"

# set_of FILE: the set its first line names.
set_of() {
  local first
  IFS= read -r first <"$1" || true
  if [[ $first =~ ^#[[:space:]]*set:[[:space:]]*(build|test|ci)[[:space:]]*$ ]]; then
    echo "${BASH_REMATCH[1]}"
  else
    echo "install-deps: $1 has no \"# set: build|test|ci\" first line; taken as test" >&2
    echo test
  fi
}

# The sets each argument takes in.
declare -A takes=([build]="build" [test]="build test" [ci]="build test ci")
print=0
[ "${1-}" = --print ] && print=1 && shift
lists=()
[ $# -gt 0 ] || set -- ci
for arg in "$@"; do
  if [ -n "${takes[$arg]-}" ]; then
    for f in packages/*.txt; do
      [[ " ${takes[$arg]} " == *" $(set_of "$f") "* ]] && lists+=("$f")
    done
  elif [ -f "packages/$arg.txt" ]; then
    lists+=("packages/$arg.txt")
  else
    echo "install-deps: no set or list named '$arg' (sets: build, test, ci; lists: $(cd packages && ls | sed 's/\.txt$//' | xargs))" >&2
    exit 2
  fi
done
[ ${#lists[@]} -gt 0 ] || exit 0
mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
if [ "$print" = 1 ]; then
  echo "${wanted[*]}"
  exit 0
fi
# A name that an installed package provides counts as present (npm comes inside some builds of nodejs).
mapfile -t provided < <(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' | sed -n 's/^ii *|//p' |
  tr ',' '\n' | sed 's/([^)]*)//; s/^ *//; s/ *$//' | sed '/^$/d' | sort -u)
# One text to search, not a printf piped into grep -q: grep leaving at its match would end the printf with
# SIGPIPE, which pipefail takes for no match.
provided_lines=$(printf '%s\n' "${provided[@]}")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
  grep -qxF -- "$p" <<<"$provided_lines" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
