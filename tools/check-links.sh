#!/bin/bash
# check-links.sh FOLDER: every relative link of the Markdown files under FOLDER ("](path)" or "](path#part)")
# leads to a file or folder that is there; prints the ones that do not and fails. Run over the source tree
# by the lint step and over the installed documents by the package step.
set -euo pipefail
broken=0
while IFS= read -r -d '' md; do
  while IFS= read -r target; do
    if [ ! -e "$(dirname "$md")/$target" ]; then
      echo "$md: link to $target leads nowhere"
      broken=1
    fi
  done < <(grep -oE '\]\([^)#]+' "$md" | sed 's/^](//' | grep -vE '^[a-z]+:' || true)
done < <(find "$1" -name '*.md' -not -path '*/node_modules/*' -not -path '*/build*/*' -print0)
exit "$broken"
