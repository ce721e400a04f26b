#!/bin/bash
# The committed pictures are exactly what tools/make-pictures.py draws, and strict decoders read them
# without a complaint.
set -euo pipefail
cd "$(dirname "$0")/../.."

T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-pictures.XXXXXX")
trap 'rm -rf "$T"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

python3 tools/make-pictures.py --out "$T"
for f in arch.png ubuntu.jpg ubuntu.png; do
  cmp -s "$T/$f" "src/images/$f" || fail "src/images/$f is not what tools/make-pictures.py draws; rerun it and commit"
done

pngcheck -q src/images/arch.png || fail "pngcheck rejects arch.png"
pngcheck -q src/images/ubuntu.png || fail "pngcheck rejects ubuntu.png"
# djpeg ends with status 2 on any warning, such as corrupt entropy-coded data.
djpeg -outfile "$T/ubuntu.ppm" src/images/ubuntu.jpg || fail "djpeg rejects ubuntu.jpg"
[ "$(head -c 15 "$T/ubuntu.ppm")" = $'P6\n480 480\n255' ] || fail "ubuntu.jpg does not decode to 480 x 480"
echo "pictures: reproducible and valid"
