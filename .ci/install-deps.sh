#!/bin/bash
# Installs the Debian packages listed in .ci/packages/*.txt that are not installed yet.
# usage: install-deps.sh [LIST...]   e.g. "build" for .ci/packages/build.txt only; no argument: every list.
set -euo pipefail
cd "$(dirname "$0")"
lists=()
for name in "$@"; do lists+=("packages/$name.txt"); done
[ ${#lists[@]} -gt 0 ] || lists=(packages/*.txt)
mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
# A name that an installed package provides counts as present (npm comes inside some builds of nodejs).
mapfile -t provided < <(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' | sed -n 's/^ii *|//p' |
  tr ',' '\n' | sed 's/([^)]*)//; s/^ *//; s/ *$//' | sed '/^$/d' | sort -u)
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
  printf '%s\n' "${provided[@]}" | grep -qxF -- "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
