# variants: formats bad cost
# One's own picture file (--image=): every format the program decodes, made by the real tools (ImageMagick's
# convert, cwebp, gifsicle, exiftool) at test time, each named with and without an extension, drawn in its
# proportions and the right way up by kitty and sixel on the fake terminal (what was sent decoded as the terminal
# would); iTerm2's file; --picture-size=; every bad input, said in one line with the display as for an id
# without a picture; the memory and time a 24-megapixel photo costs.
. "$(dirname "$0")/../harness.sh"
. "$HERE/faketerm.sh"

for tool in convert cwebp gifsicle exiftool /usr/bin/time /usr/bin/setpriv; do
  command -v "$tool" >/dev/null || {
    echo "FAILED: $tool is missing (listed in .ci/packages/picture-files.txt)" >&2
    exit 1
  }
done

# The quarters of the test picture, in reading order: red, green, blue, yellow; and a grey one.
COLOURS=(ff0000 00ff00 0000ff ffff00)
GREYS=(333333 666666 999999 cccccc)
# quarters OUT C1 C2 C3 C4: a 300 x 200 picture of four 150 x 100 quarters.
quarters() {
  convert -size 150x100 "xc:#$2" "xc:#$3" +append \( -size 150x100 "xc:#$4" "xc:#$5" +append \) -append \
    -depth 8 "$1"
}
# Each format the program takes: its name, how the tools make it from q.png (the picture in PNG), and the
# quarters it shows when drawn.
make_fixtures() {
  local d=$1
  mkdir -p "$d"
  quarters "$d/q.png" "${COLOURS[@]}"
  quarters "$d/grey-source.png" "${GREYS[@]}"
  convert "$d/q.png" PNG24:"$d/rgb.png"
  convert "$d/q.png" -depth 16 PNG48:"$d/16-bit.png"
  convert "$d/q.png" PNG8:"$d/palette.png"
  convert "$d/grey-source.png" -colorspace Gray "$d/grey.png"
  convert "$d/q.png" -interlace PNG "$d/interlaced.png"
  convert "$d/q.png" -quality 95 "$d/baseline.jpg"
  convert "$d/q.png" -quality 95 -interlace JPEG "$d/progressive.jpg"
  convert "$d/q.png" -quality 95 -colorspace CMYK "$d/cmyk.jpg"
  convert "$d/grey-source.png" -colorspace Gray -quality 95 "$d/grey.jpg"
  # Held on its side: shown turned a quarter clockwise, 200 x 300.
  exiftool -q -n -Orientation=6 -o "$d/turned.jpg" "$d/baseline.jpg"
  convert "$d/q.png" "$d/still.gif"
  cwebp -quiet -q 90 "$d/q.png" -o "$d/lossy.webp"
  cwebp -quiet -lossless "$d/q.png" -o "$d/lossless.webp"
  # 10,000 frames, the first the picture: only the first is read.
  convert "$d/q.png" "$d/first.gif"
  convert -size 300x200 xc:black "$d/black.gif"
  gifsicle --loopcount=0 -o "$d/animated.gif" "$d/first.gif" $(for _ in $(seq 9999); do echo "$d/black.gif"; done)
}
# The name of each fixture and what it shows: width, height (12 x 12 cells of 9 x 18 or 19) and its quarters.
SHOWN=(
  "rgb.png 108 72 ${COLOURS[*]}"
  "16-bit.png 108 72 ${COLOURS[*]}"
  "palette.png 108 72 ${COLOURS[*]}"
  "grey.png 108 72 ${GREYS[*]}"
  "interlaced.png 108 72 ${COLOURS[*]}"
  "baseline.jpg 108 72 ${COLOURS[*]}"
  "progressive.jpg 108 72 ${COLOURS[*]}"
  "cmyk.jpg 108 72 ${COLOURS[*]}"
  "grey.jpg 108 72 ${GREYS[*]}"
  "turned.jpg 108 162 ${COLOURS[2]} ${COLOURS[0]} ${COLOURS[3]} ${COLOURS[1]}"
  "still.gif 108 72 ${COLOURS[*]}"
  "animated.gif 108 72 ${COLOURS[*]}"
  "lossy.webp 108 72 ${COLOURS[*]}"
  "lossless.webp 108 72 ${COLOURS[*]}"
)

# The sanitizers' build spends memory and time of its own: its runs check what is drawn and said, not the budgets.
sanitized() { grep -q __asan_init "$BIN"; }
# under_kb KB MOST, faster_than SECONDS MOST: a run's peak memory or time within its budget, unless sanitized.
under_kb() { sanitized || test "$1" -lt "$2"; }
faster_than() { sanitized || awk -v t="$1" -v most="$2" 'BEGIN { exit !(t < most) }'; }

# run_timed ARGS...: fs_run_once under GNU time: $MEM_KB the peak memory, $CPU_S user + system seconds.
run_timed() {
  FS_PREFIX=(/usr/bin/time -f '%M %U %S' -o "$T/time")
  fs_run_once "$@"
  FS_PREFIX=()
  read -r MEM_KB user sys <"$T/time"
  CPU_S=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
}

case ${1:?variant} in
formats)
  fs_begin picture-files
  fs_colors "$DEFAULT_COLORS"
  fs_conf 'println * a'
  fs_osrelease $'ID=fedora\n'
  P=$T/pics
  make_fixtures "$P"
  for shown in "${SHOWN[@]}"; do
    read -r name w h c1 c2 c3 c4 <<<"$shown"
    # The same file without its extension, and under another format's: the first bytes tell.
    cp "$P/$name" "$P/noextension-${name%.*}"
    cp "$P/$name" "$P/misnamed-$name.txt"
    for file in "$P/$name" "$P/noextension-${name%.*}" "$P/misnamed-$name.txt"; do
      FS_NAME="picture-files: $(basename "$file")"
      on_term kitty --image="$file"
      expect_true "kitty: drawn $w x $h, its quarters $c1 $c2 $c3 $c4" drawn_as "$OUT" kitty "$w" "$h" $c1 $c2 $c3 $c4
      expect_true "kitty: the display, then ESC 7 and the move up by 13" grep -qF $'\e7\e[13A' "$OUT"
      expect_stderr ''
      on_term vt340 --image="$file"
      expect_true "sixel: drawn $w x $h, its quarters $c1 $c2 $c3 $c4" drawn_as "$OUT" sixel "$w" "$h" $c1 $c2 $c3 $c4
      expect_stderr ''
    done
  done
  FS_NAME=picture-files

  # iTerm2's sequence takes a PNG or JPEG of under 512 KiB as it is; anything else as a PNG made of it.
  FS_NAME=picture-files-iterm2
  # payload_of: the file the iTerm2 sequence of $OUT carries, into $T/payload; its header's size is its length.
  payload_of() {
    python3 - "$OUT" "$T/payload" <<'PY'
import base64, re, sys
m = re.search(rb"\x1b\]1337;File=inline=1;size=(\d+);width=12;height=12:([A-Za-z0-9+/=]*)\x07\x1b8$",
              open(sys.argv[1], "rb").read())
assert m, "no iTerm2 sequence at the end"
data = base64.b64decode(m.group(2))
assert len(data) == int(m.group(1)), "size says %s, %d sent" % (m.group(1), len(data))
open(sys.argv[2], "wb").write(data)
PY
  }
  for name in rgb.png baseline.jpg turned.jpg; do
    fs_run_once --image="$P/$name"
    payload_of 2>"$T/why" || fs_fail "iTerm2: $name: $(cat "$T/why")"
    expect_true "iTerm2: $name as it is" cmp -s "$T/payload" "$P/$name"
  done
  # A JPEG of more than 512 KiB, and a GIF and a WebP: a PNG of the picture in the area's pixels (9 x 19 cells).
  convert -size 1500x1000 xc: +noise Random -quality 98 "$P/noise.jpg"
  expect_true "the noise JPEG is more than 512 KiB" test "$(stat -c %s "$P/noise.jpg")" -gt 524288
  for made in "still.gif 108 72" "lossless.webp 108 72" "noise.jpg 108 72"; do
    read -r name w h <<<"$made"
    fs_run_once --image="$P/$name"
    payload_of 2>"$T/why" || fs_fail "iTerm2: $name: $(cat "$T/why")"
    expect_true "iTerm2: $name as a PNG of $w x $h under 512 KiB" sh -c \
      "[ \$(stat -c %s $T/payload) -lt 524288 ] && identify -format '%m %w %h' $T/payload | grep -qx 'PNG $w $h'"
  done

  FS_NAME=picture-files-size
  # --picture-size=30x8: 31 blanks and 8 line feeds, the move up by 9, the picture in 270 x 152 pixels.
  on_term vt340 --image="$P/rgb.png" --picture-size=30x8
  expect_true "30 x 8: the first row after 33 blanks" grep -qF "$(printf '%33s' '')a" "$OUT"
  expect_true "30 x 8: the move up by 9" grep -qF $'\e7\e[9A' "$OUT"
  expect_true "30 x 8: drawn 228 x 152" drawn_as "$OUT" sixel 228 152 ${COLOURS[*]}
  on_term kitty --usepng --distro=arch --picture-size=1x1
  expect_true "1 x 1 with the built-in picture: 9 x 9 pixels of a 9 x 18 cell" sh -c \
    "python3 '$HERE/faketerm.py' --decode '$OUT' | grep -q "^kitty 9 9 ""
  expect_true "1 x 1: the move up by 2" grep -qF $'\e7\e[2A' "$OUT"
  # 100 x 50 reaches the 1024-pixel cap of a side: 900 x 950 pixels, the picture 900 x 600.
  on_term vt340 --size "60;120" --pixels "1080;1140" --image="$P/rgb.png" --picture-size=100x50
  expect_true "100 x 50: drawn 900 x 600" drawn_as "$OUT" sixel 900 600 ${COLOURS[*]}
  # Values out of range or malformed are ignored, as unknown options are: the last valid one counts.
  for ignored in 101x10 10x51 0x5 5x0 12X12 12x 12 -1x5 12x12x1; do
    on_term vt340 --image="$P/rgb.png" --picture-size=20x4 --picture-size="$ignored"
    expect_true "--picture-size=$ignored ignored: 20 x 4 stays" drawn_as "$OUT" sixel 114 76 ${COLOURS[*]}
  done

  FS_NAME=picture-files-paths
  # "~/" is HOME's, unlike --ascii=, whose "~" is /home/ followed by whoami's answer; the last --image= counts.
  fs_env HOME=/home/ann
  mkdir -p "$(fs_fixture /home/ann/.config/fluffyscan)" "$(fs_fixture /home/ann/pictures)"
  cp "$(confdir)/colors" "$(confdir)/conf" "$(fs_fixture /home/ann/.config/fluffyscan)/"
  cp "$P/rgb.png" "$(fs_fixture /home/ann/pictures/cat.png)"
  fs_stub whoami $'bob\n'
  on_term kitty --image="~/pictures/cat.png"
  expect_true "~/ from HOME" drawn_as "$OUT" kitty 108 72 ${COLOURS[*]}
  expect_stderr ''
  on_term kitty --image=/nowhere.png --image="~/pictures/cat.png"
  expect_true "the last --image= counts" drawn_as "$OUT" kitty 108 72 ${COLOURS[*]}
  expect_stderr ''
  fs_run_once --image="~/pictures/missing.png"
  expect_stderr $'/home/ann/pictures/missing.png: no such file\n'
  # A FIFO is read to its end: a named one with a writer, and bash's process substitution.
  mkfifo "$T/fifo"
  cat "$P/lossy.webp" >"$T/fifo" &
  on_term vt340 --image="$T/fifo"
  expect_true "a FIFO with a writer" drawn_as "$OUT" sixel 108 72 ${COLOURS[*]}
  wait
  on_term kitty --image=<(cat "$P/progressive.jpg")
  expect_true "--image=<(...)" drawn_as "$OUT" kitty 108 72 ${COLOURS[*]}
  expect_stderr ''
  fs_end
  ;;

bad)
  fs_begin picture-files-bad
  fs_colors "$DEFAULT_COLORS"
  fs_conf 'println * a'
  # The distribution has a picture of its own: a bad file shows what an id without one shows, not arch's.
  fs_osrelease $'ID=arch\n'
  P=$T/pics
  mkdir -p "$P"
  fs_run_once --usepng --distro=fedora
  cp "$OUT" "$T/piped"
  on_term kitty --usepng --distro=fedora
  cp "$OUT" "$T/art"
  quarters "$P/q.png" "${COLOURS[@]}"
  convert -size 600x400 plasma:fractal -seed 7 -depth 8 "$P/photo.png"
  convert "$P/photo.png" -quality 90 "$P/photo.jpg"
  convert "$P/photo.png" "$P/photo.gif"
  cwebp -quiet -q 80 "$P/photo.png" -o "$P/photo.webp"
  cwebp -quiet -lossless "$P/photo.png" -o "$P/lossless.webp"
  # Cut in half, and cut just before the JPEG's end marker (libjpeg would pad it with grey).
  for f in photo.png photo.jpg photo.gif photo.webp lossless.webp; do
    head -c $(($(stat -c %s "$P/$f") / 2)) "$P/$f" >"$P/half-$f"
  done
  head -c -2 "$P/photo.jpg" >"$P/no-end.jpg"
  # overwrite FILE OFFSET HEX: bytes of FILE at OFFSET replaced.
  overwrite() { cp "$P/$1" "$P/corrupt-$1" && printf "$3" | dd of="$P/corrupt-$1" bs=1 seek="$2" conv=notrunc status=none; }
  at() { LC_ALL=C grep -obUaP "$2" "$P/$1" | head -1 | cut -d: -f1; }
  overwrite photo.png $(($(stat -c %s "$P/photo.png") / 2)) '\125\252\125\252'
  overwrite photo.jpg $(($(at photo.jpg '\xff\xc4') + 5)) '\377\377\377\377'
  # The frame's own descriptor (",", at 0, 0) made a byte of no record.
  overwrite photo.gif "$(at photo.gif '\x2c\x00\x00\x00\x00')" '\000'
  overwrite photo.webp $(($(at photo.webp 'VP8 ') + 11)) '\000\000\000'
  overwrite lossless.webp $(($(at lossless.webp 'VP8L') + 8)) '\000'
  # A PNG that declares 100000 x 100000 pixels: convert's file with its header's size and CRC made so.
  python3 - "$P/q.png" "$P/huge.png" <<'PY'
import struct, sys, zlib
png = bytearray(open(sys.argv[1], "rb").read())
png[16:24] = struct.pack(">II", 100000, 100000)
png[29:33] = struct.pack(">I", zlib.crc32(png[12:29]))
open(sys.argv[2], "wb").write(png)
PY
  # More pixels than a picture decoded whole may have.
  convert -size 5000x4000 xc:white -interlace PNG "$P/interlaced.png"
  convert -size 5000x4000 xc:white "$P/wide.gif"
  convert -size 5000x4000 xc:white "$P/wide.png" && cwebp -quiet -q 50 "$P/wide.png" -o "$P/wide.webp"
  printf 'Not a picture at all.\n' >"$P/notes.txt"
  : >"$P/empty.png"
  cp "$P/q.png" "$P/locked.png" && chmod 000 "$P/locked.png"
  mkfifo "$P/writerless"
  # A file of more than 64 MiB is not read at all.
  cp "$P/q.png" "$P/large.png" && truncate -s 70M "$P/large.png"
  # A progressive JPEG's coefficients are held whole: 5000 x 4000 in full colour (no subsampling at quality 95)
  # would be 120 MB of them.
  convert -size 5000x4000 gradient:red-blue -quality 95 -interlace JPEG "$P/progressive.jpg"
  # FILE|REASON|WORDS: standard error's line, and the fixed words the manual's DIAGNOSTICS must hold for it (the
  # reason itself where no number or library's words are in it).
  cases=(
    "$P/missing.png|no such file"
    "$P|a directory, not a picture"
    "$P/locked.png|permission denied"
    "/dev/zero|a device, not a picture"
    "$P/empty.png|empty file"
    "$P/notes.txt|not a picture (PNG, JPEG, GIF or WebP)"
    "$P/half-photo.png|truncated"
    "$P/half-photo.jpg|truncated"
    "$P/no-end.jpg|truncated"
    "$P/half-photo.gif|truncated"
    "$P/half-photo.webp|truncated"
    "$P/half-lossless.webp|truncated"
    "$P/corrupt-photo.png|damaged PNG (*)|damaged"
    "$P/corrupt-photo.jpg|damaged JPEG (Bogus Huffman table definition)|damaged"
    "$P/corrupt-photo.gif|damaged GIF (Wrong record type detected)|damaged"
    "$P/corrupt-photo.webp|damaged WebP (its data)|damaged"
    "$P/corrupt-lossless.webp|damaged WebP (its data)|damaged"
    "$P/huge.png|100000 x 100000 pixels is more than 268435456|pixels is more than"
    "$P/interlaced.png|5000 x 4000 pixels is more than 16777216 for an interlaced PNG|for an interlaced PNG"
    "$P/wide.gif|5000 x 4000 pixels is more than 16777216 for a GIF|for a GIF"
    "$P/wide.webp|5000 x 4000 pixels is more than 16777216 for a WebP|for a WebP"
    "$P/progressive.jpg|5000 x 4000 pixels is more than 16777216 for a progressive JPEG of 3 components|for a progressive JPEG of"
    "$P/writerless|empty file"
    "$P/large.png|larger than 64 MiB"
    # Open, and refused by the first read: the program's own memory at address 0.
    "/proc/self/mem|cannot be read (Input/output error)|cannot be read ("
  )
  # The manual's DIAGNOSTICS as text, its macros, quotes and blanks left out.
  diagnostics=$(sed -n '/^\.SH DIAGNOSTICS/,/^\.SH [^D]/p' "$HERE/../../man/fluffyscan.1" |
    sed -E 's/^\.[A-Z]+ ?//; s/\\-/-/g; s/\\ / /g; s/\\c//g; s/\\&//g; s/"//g' | tr -d ' \n')
  in_manual() { [[ $diagnostics == *"${1// /}"* ]]; }
  # said FILE REASON: standard error is the one line "FILE: REASON" (REASON may hold a * for a library's words).
  said() { [ "$(wc -l <"$ERR")" = 1 ] && [[ $(cat "$ERR") == "$1: "$2 ]]; }
  for c in "${cases[@]}"; do
    IFS='|' read -r file reason words <<<"$c"
    FS_NAME="picture-files-bad: $reason: $(basename "$file")"
    expect_true "the manual's DIAGNOSTICS name \"${words:=$reason}\"" in_manual "$words"
    # Without the capabilities that let root read any file, as a user would run it.
    user=(/usr/bin/timeout 20 /usr/bin/setpriv --bounding-set=-dac_override,-dac_read_search)
    FS_PREFIX=("${user[@]}" /usr/bin/time -f '%M' -o "$T/time")
    fs_run_once --image="$file"
    FS_PREFIX=()
    expect_true "stderr is one line, $file: $reason ($(cat "$ERR"))" said "$file" "$reason"
    expect_rc 0
    expect_true "to a pipe: the display as for an id without a picture" cmp -s "$OUT" "$T/piped"
    expect_true "under 64 MiB ($(cat "$T/time") KB)" under_kb "$(cat "$T/time")" 65536
    FS_PREFIX=("${user[@]}")
    on_term kitty --image="$file"
    FS_PREFIX=()
    expect_true "on a terminal: the art, as for an id without a picture" cmp -s "$OUT" "$T/art"
    expect_true "on a terminal: nothing asked" test "$REPORT_asked" = 0+0
    settled
  done
  # A FIFO whose WebP says it is longer than 64 MiB: nothing more is read.
  FS_NAME="picture-files-bad: a FIFO of more than 64 MiB"
  mkfifo "$P/endless"
  { printf 'RIFF\377\377\377\177WEBPVP8 '; head -c 70M /dev/zero; } >"$P/endless" 2>/dev/null &
  run_timed --image="$P/endless"
  expect_stderr "$P/endless: larger than 64 MiB"$'\n'
  expect_true "to a pipe: the display as for an id without a picture" cmp -s "$OUT" "$T/piped"
  expect_true "under 64 MiB ($MEM_KB KB)" under_kb "$MEM_KB" 65536
  wait
  fs_end
  ;;

cost)
  # A 24-megapixel photo, 6000 x 4000, as a JPEG and a PNG that is not interlaced: the JPEG decoded already made
  # smaller by libjpeg, the PNG's rows made smaller as they are read. Then the largest pictures decoded whole.
  fs_begin picture-files-cost
  fs_colors "$DEFAULT_COLORS"
  fs_conf 'println * a'
  fs_osrelease $'ID=fedora\n'
  P=$T/pics
  mkdir -p "$P"
  convert -size 750x500 -seed 3 plasma:fractal -resize 6000x4000\! -depth 8 "$P/photo.png"
  convert "$P/photo.png" -quality 90 "$P/photo.jpg"
  convert "$P/photo.png" -resize 4096x4096\! -interlace PNG "$P/whole.png"
  convert "$P/whole.png" -interlace none "$P/whole.gif"
  cwebp -quiet -q 80 "$P/whole.png" -o "$P/whole.webp"
  for budget in "photo.jpg 65536 0.3" "photo.png 65536 1.0" "whole.png 131072 1.5" "whole.gif 131072 1.5" \
    "whole.webp 131072 1.5"; do
    read -r name kb seconds <<<"$budget"
    for protocol in kitty sixel; do
      FS_NAME="picture-files-cost: $name in $protocol"
      run_timed --image="$P/$name" --picture=$protocol
      expect_stderr ''
      expect_true "drawn in proportion" sh -c "python3 '$HERE/faketerm.py' --decode '$OUT' | grep -Eq '^$protocol 108 (72|108) '"
      expect_true "peak memory under $kb KB ($MEM_KB KB)" under_kb "$MEM_KB" "$kb"
      expect_true "program time under $seconds s ($CPU_S s)" faster_than "$CPU_S" "$seconds"
      echo "cost: $name in $protocol: $MEM_KB KB, $CPU_S s"
    done
  done
  fs_end
  ;;
esac
