#!/bin/bash
# Code hygiene: formatting, one-way includes, clang-tidy, a build with warnings as errors, and a clean manual
# page. The dev build is only compiled: its suite is the release one, which .ci/run has already run.
set -euo pipefail
cd "$(dirname "$0")/../.."

T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-lint.XXXXXX")
trap 'rm -rf "$T"' EXIT

echo "--- clang-format"
mapfile -t sources < <(find src tests -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
clang-format --dry-run --Werror "${sources[@]}"

echo "--- includes point one way, at every folder depth"
# sys/ at the bottom; data/ (file formats) above it; asciiarts/, images/, facts/ above those; utils/ above
# them; app/ above utils/.
up=$(
  git grep -nE '#include "app/' -- src/utils src/sys src/data src/asciiarts src/images src/facts
  git grep -nE '#include "utils/' -- src/sys src/data src/asciiarts src/images src/facts
  git grep -nE '#include "(asciiarts|images|facts)/' -- src/sys src/data
  git grep -nE '#include "data/' -- src/sys
) || true
if [ -n "$up" ]; then
  echo "includes that reach up to a room above their own:"
  echo "$up"
  exit 1
fi
# Between the rooms of any depth (utils/printing and utils/picture, ...), no circle.
python3 tools/check-rooms.py src
# The line printer only writes: what it shows was read before it.
opens=$(git grep -nE '#include "sys/(files|dir|spawn)\.h"' -- src/utils/printing) || true
if [ -n "$opens" ]; then
  echo "the line printer reads files or runs programs:"
  echo "$opens"
  exit 1
fi

echo "--- build with -Werror (dev preset)"
cmake --preset dev -B "$T/build" >/dev/null
cmake --build "$T/build" -j "$(nproc)"

echo "--- clang-tidy"
# Every translation unit of the program, read with the flags of the build above; .clang-tidy makes
# every finding an error.
run-clang-tidy -quiet -p "$T/build" "$PWD/src/" >"$T/tidy.log" 2>&1 || {
  cat "$T/tidy.log"
  exit 1
}
if grep -E ': (warning|error):' "$T/tidy.log"; then
  exit 1
fi

echo "--- manual page"
warnings=$(groff -ww -z -man man/fluffyscan.1 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
if command -v mandoc >/dev/null; then
  mandoc -T lint -W warning man/fluffyscan.1
fi
MANWIDTH=80 man -l man/fluffyscan.1 2>"$T/man.err" >/dev/null
if [ -s "$T/man.err" ]; then
  cat "$T/man.err"
  exit 1
fi

echo "--- links between the documents"
bash tools/check-links.sh .

echo "--- bash completion"
bash -n completions/fluffyscan.bash

echo "ok: lint"
