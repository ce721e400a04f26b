#!/bin/bash
# check-links.sh FOLDER: every relative link of the Markdown files under FOLDER ("](path)", "](path#part)" or
# "](#part)") leads to a file or folder that is there and, with a #part into a Markdown file, to one of its
# headings as GitHub names their anchors; prints the ones that do not and fails. Run over the source tree by
# the lint step and over the installed documents by the package step.
set -euo pipefail
folder=${1:?usage: check-links.sh FOLDER}
[ -d "$folder" ] || { echo "check-links.sh: $folder is no folder" >&2; exit 2; }
# anchors FILE: the anchor of each heading of FILE (lower case, punctuation but - and _ dropped, blanks as -).
anchors() { sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^[:alnum:] _-]//g; s/ /-/g'; }
broken=0
while IFS= read -r -d '' md; do
  while IFS= read -r link; do
    target=${link%%#*} part=
    [ "$target" = "$link" ] || part=${link#*#}
    file=$md
    [ -z "$target" ] || file=$(dirname "$md")/$target
    if [ ! -e "$file" ]; then
      echo "$md: link to $target leads nowhere"
      broken=1
    elif [ -n "$part" ] && [[ $file == *.md ]] && ! anchors "$file" | grep -qxF -- "$part"; then
      echo "$md: link to $link: $file has no heading of that anchor"
      broken=1
    fi
  done < <(grep -oE '\]\([^) ]+\)' "$md" | sed 's/^](//; s/)$//' | grep -vE '^[a-z]+:' || true)
done < <(find "$folder" -name '*.md' -not -path '*/node_modules/*' -not -path '*/build*/*' -print0)
exit "$broken"
