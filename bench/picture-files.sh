#!/bin/bash
# One's own pictures (--image=): the peak memory (GNU time) and the time of drawing a 24-megapixel photo, as a
# JPEG (baseline, and progressive with 4:2:0 chroma as cameras write it) and as a PNG that is not interlaced,
# and the largest pictures decoded whole (4096 x 4096: an interlaced PNG, a GIF, a WebP), in kitty and sixel
# to /dev/null. The pictures are made by ImageMagick and cwebp first
# (about 20 s).
#
#   bench/picture-files.sh [--rounds N] [--bin PATH]
set -euo pipefail

source "$(dirname "$0")/common.sh"
rounds=10
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift ;;
    --bin) bin=$2; shift ;;
    *) usage "[--rounds N] [--bin PATH]" ;;
  esac
  shift
done
need_program "$bin"
for tool in convert cwebp /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (.ci/packages/picture-files.txt)" >&2; exit 2; }
done

make_work fluffyscan-picture-files-bench
# A home whose layout is one literal row: the figures are the picture's.
mkdir -p "$work/home/.config/fluffyscan"
printf 'println * a\n' >"$work/home/.config/fluffyscan/conf"
printf 'white = 255 255 255\n' >"$work/home/.config/fluffyscan/colors"

convert -size 750x500 -seed 3 plasma:fractal -resize 6000x4000\! -depth 8 "$work/photo.png"
convert "$work/photo.png" -quality 90 "$work/photo.jpg"
convert "$work/photo.png" -quality 90 -sampling-factor 4:2:0 -interlace JPEG "$work/progressive.jpg"
convert "$work/photo.png" -resize 4096x4096\! -interlace PNG "$work/whole.png"
convert "$work/whole.png" -interlace none "$work/whole.gif"
cwebp -quiet -q 80 "$work/whole.png" -o "$work/whole.webp"

printf '%-44s %10s %10s %10s\n' "picture, protocol" "peak KB" "fastest s" "median s"
for name in photo.jpg progressive.jpg photo.png whole.png whole.gif whole.webp; do
  for protocol in kitty sixel; do
    : >"$work/times"
    for _ in $(seq "$rounds"); do
      env -i HOME="$work/home" PATH=/usr/bin:/bin /usr/bin/time -f '%M %e' -a -o "$work/times" \
        "$bin" --image="$work/$name" --picture="$protocol" >/dev/null
    done
    peak=$(sort -n "$work/times" | tail -1 | cut -d' ' -f1)
    fastest=$(cut -d' ' -f2 "$work/times" | sort -n | head -1)
    median=$(cut -d' ' -f2 "$work/times" | sort -n | sed -n "$(((rounds + 1) / 2))p")
    printf '%-44s %10s %10s %10s\n' "$name ($(stat -c %s "$work/$name") bytes), $protocol" "$peak" "$fastest" "$median"
  done
done
