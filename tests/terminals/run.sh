# Real terminals, headless: each terminal draws the program's output for the default files, and the
# screenshot must show the picture (or the art) in the logo area, every character of the text where it
# belongs in its colour, nothing anywhere else (no Base64), and the terminal must report its cursor on the
# row below the display.
# usage: run.sh TERMINAL   (xterm-vt340 kitty mlterm konsole foot xterm xfce4-terminal rxvt-unicode st
#                           alacritty screen tmux tmux-kitty)
# A terminal that is not installed is skipped, or fails with FLUFFYSCAN_TERMINALS_REQUIRED=1 (CI).
# FLUFFYSCAN_TERMINAL_SHOTS=DIR keeps each terminal's picture-mode screenshot there as TERMINAL.png.
. "$(dirname "$0")/../e2e/harness.sh"
. "$(dirname "$0")/screen.sh"
export LC_ALL=C.UTF-8
TERMINAL=${1:?usage: run.sh TERMINAL}

# expect_screen WHAT LOGO TEXT_COLUMN CURSOR_ROW [PROTOCOL]: the checks on the last run's screenshot. LOGO is
# "picture" (a picture is drawn in the 12 x 12 cells) or "art" (the art's characters are there, and no
# picture); TEXT_COLUMN is where the rows' text must begin, CURSOR_ROW the row (from 1) the cursor must end
# on, PROTOCOL what the program sent the picture in (drawn_with), not checked for a control.
expect_screen() {
  local what=$1 logo=$2 column=$3 row=$4 protocol=${5-}
  [ -n "$SHOT" ] || return
  FS_CHECKS=$((FS_CHECKS + 1))
  local flag=
  [ "$logo" = picture ] && flag=--picture
  inspect $flag || {
    fs_fail "$what: the screenshot could not be measured"
    return
  }
  local pic area want lit shown total
  pic=$(measured picture) area=$(sed -n 's/^picture=.* area=//p' "$T/measured")
  expect_true "$what: nothing drawn outside the text and the logo area (no Base64): $(measured_rest stray)" \
    test "$(measured stray)" = 0
  expect_true "$what: every character of the text is drawn: $(measured_rest missing)" test "$(measured missing)" = 0
  IFS=/ read -r shown total <<<"$(measured colour)"
  # rxvt-unicode 9.30 and st 0.9 know only the semicolon form of direct colour, GNU screen 4.09 neither form:
  # they show the colon form's text in the default colour.
  [ "$TERMINAL" = rxvt-unicode ] || [ "$TERMINAL" = st ] || [ "$TERMINAL" = screen ] ||
    expect_true "$what: the text shows its colours ($shown of $total cells)" test $((shown * 100)) -ge $((total * 95)) -a "$total" -gt 0
  expect_true "$what: the rows' text begins in column $column" text_begins "$column"
  read -r lit want <<<"$(sed -n 's/^areatext=\([0-9]*\) want=\([0-9]*\)/\1 \2/p' "$T/measured")"
  if [ "$logo" = picture ] && [ "$protocol" = symbols ]; then
    # Symbols fill whole cells, half the area for the arch picture's proportions; in 256 colours its dark
    # purples come out nearer grey than in direct colour.
    expect_true "$what: the picture is drawn in the area's cells ($lit of 144 cells lit)" test "$lit" -ge 36
    expect_true "$what: in colour ($pic of $area pixels coloured)" test $((pic * 20)) -ge "$area"
  elif [ "$logo" = picture ]; then
    expect_true "$what: the picture is drawn in the 12 x 12 cells ($pic of $area pixels coloured)" test $((pic * 5)) -ge "$area"
  else
    expect_true "$what: no picture in the logo area ($pic pixels coloured)" test $((pic * 100)) -lt "$area"
    expect_true "$what: the art is drawn ($lit cells lit, $want characters)" test "$lit" -eq "$want" -a "$want" -gt 0
  fi
  expect_true "$what: the cursor ends on row $row, column 1 (the terminal says ${CPR:-nothing})" \
    test "$CPR" = "$row;1"
  [ -n "$PANE_ERR" ] && expect_file "$what: no diagnostics" "$PANE_ERR" ''
  [ -n "$protocol" ] && expect_true "$what: the picture sent as $protocol (sent: $(drawn_with))" \
    test "$(drawn_with)" = "$protocol"
  if [ -n "${FLUFFYSCAN_TERMINAL_SHOTS:-}" ] && [ -n "${KEEP_SHOT:-}" ]; then
    keep_shot "$FLUFFYSCAN_TERMINAL_SHOTS/$KEEP_SHOT.png"
  fi
}

# text_begins COLUMN: the display's first seven rows (the default layout's) begin their text in COLUMN.
text_begins() {
  local starts i top
  IFS=, read -ra starts <<<"$(measured text)"
  top=$(measured area) && top=${top%%,*}
  for i in 0 1 2 3 4 5 6; do
    [ "${starts[$((top + i))]}" = "$1" ] || { echo "row $((top + i)): text in column ${starts[$((top + i))]}"; return 1; }
  done
}

# expect_proportion WHAT [W H]: what the last shot drew in the picture area has the picture's width/height ratio
# (arch's 456 x 486, or W x H), within 0.9 to 1.1 of it.
expect_proportion() {
  local box w=${2:-456} h=${3:-486}
  box=$(measured box)
  expect_true "$1: the picture in its proportions (drawn $box, the picture ${w}x$h)" \
    awk -v b="$box" -v w="$w" -v h="$h" 'BEGIN { split(b, s, "x"); r = s[2] > 0 ? (s[1] / s[2]) / (w / h) : 0; exit !(r >= 0.9 && r <= 1.1) }'
}

# expect_same_shot WHAT SHOT: the last screenshot is SHOT, pixel for pixel.
expect_same_shot() {
  expect_true "$1" cmp -s "$SHOT" "$2"
}

# expect_same_text WHAT SHOT [FIRST_ROW]: the display's text beside the picture in SHOT (from column 15) is, pixel
# for pixel, that of the last shot beside the art (from column 17), from FIRST_ROW (0) on: the picture leaves
# the text as it is.
expect_same_text() {
  local out
  out=$(python3 "$TERM_DIR/sametext.py" "$2" 15 "$SHOT" 17 "$(measured cell)" \
    "$(sed -n 's/^cell=.* origin=//p' "$T/measured")" "$COLS" "${KEEP_ROWS:-15}" "${3:-0}")
  expect_true "$1${out:+: $out}" test -z "$out"
  if [ -n "$out" ] && [ -n "${FLUFFYSCAN_TERMINALS_DEBUG:-}" ]; then
    cp "$2" "$FLUFFYSCAN_TERMINALS_DEBUG/text-picture.ppm" && cp "$SHOT" "$FLUFFYSCAN_TERMINALS_DEBUG/text-art.ppm"
  fi
}

# keep_shot FILE: the terminal's text area of the last shot, its first KEEP_ROWS rows (15: the display), as a
# PNG without time stamps.
keep_shot() {
  local cell origin w h x y
  cell=$(measured cell) origin=$(sed -n 's/^cell=.* origin=//p' "$T/measured")
  read -r w h x y < <(awk -v c="$cell" -v o="$origin" -v cols="$COLS" -v rows="${KEEP_ROWS:-15}" 'BEGIN {
    split(c, s, "x"); split(o, p, ","); printf "%d %d %d %d\n", s[1] * cols + 0.5, s[2] * rows + 0.5, p[1] + 0.5, p[2] + 0.5 }')
  mkdir -p "$(dirname "$1")"
  convert "$SHOT" -crop "${w}x${h}+${x}+${y}" +repage -strip -define png:exclude-chunks=date,time "$1"
}

fs_begin "terminal-$TERMINAL"
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
case $TERMINAL in
  xterm-vt340) term_require xterm ;;
  xterm) term_require xterm ;;
  kitty) term_require kitty ;;
  mlterm) term_require mlterm ;;
  xfce4-terminal) term_require xfce4-terminal dbus-run-session ;;
  konsole) term_require konsole dbus-run-session ;;
  foot) term_require foot ;;
  rxvt-unicode) term_require urxvt ;;
  st) term_require stterm ;;
  alacritty) term_require alacritty ;;
  screen) term_require xterm screen ;;
  tmux) term_require xterm tmux ;;
  tmux-kitty) term_require kitty tmux ;;
  *) echo "no such terminal: $TERMINAL" && exit 1 ;;
esac
if [ "$TERMINAL" = foot ]; then term_start wayland; else term_start; fi

# Without picture mode every terminal shows the art and the text beside it: the display the fallback repeats.
# tmux runs inside xterm -ti vt340, with its passthrough on unless a case turns it off.
if [ "$TERMINAL" = tmux ]; then
  outer=(xterm-vt340 --tmux on)
elif [ "$TERMINAL" = tmux-kitty ]; then
  outer=(kitty --tmux on)
elif [ "$TERMINAL" = screen ]; then
  outer=(xterm-256 --screen)
else
  outer=("$TERMINAL")
fi
on_terminal "${outer[@]}" --distro=arch
expect_screen "$TERMINAL, no picture mode" art 17 9 none

# The control: the display with a known-good picture in the protocol the terminal draws. It shows that the
# terminal draws it here and that the checks pass for right output, so a failure below is the program's.
case $TERMINAL in
  xterm-vt340 | foot) control=sixel ;;
  kitty) control=kitty ;;
  mlterm) control=iterm2 ;;
  konsole) control=kitty ;;
  tmux) control=sixel ;;
  tmux-kitty) control=kitty ;;
  *) control= ;;
esac
if [ -n "$control" ]; then
  on_terminal "${outer[@]}" --control "$control" --usepng --distro=arch
  expect_screen "$TERMINAL, a known-good $control picture" picture 15 14
fi

# Picture mode: the program asks the terminal what it draws, and draws that or falls back to the art.
KEEP_SHOT=$TERMINAL
# The protocol each chooses: kitty's when the kitty query is answered, else sixel when DA1 lists it.
case $TERMINAL in
  xterm-vt340 | mlterm | foot) protocol=sixel ;;
  kitty | konsole) protocol=kitty ;;
esac
case $TERMINAL in
  xterm-vt340 | kitty | mlterm | konsole | foot)
    on_terminal "$TERMINAL" --usepng --distro=arch
    expect_screen "$TERMINAL, picture mode" picture 15 14 "$protocol"
    KEEP_SHOT=
    expect_proportion "$TERMINAL, picture mode"
    full=$(measured box) && full=${full#*x}
    ;;
esac
case $TERMINAL in
  xterm-vt340 | kitty)
    # The rows as the screen shows them. At 40 columns the first row wraps onto a second line: the picture
    # begins on the first (it was drawn one line lower, over the wrapped text).
    saved=("$COLS" "$MARK_C1" "$MARK_C2")
    COLS=40 MARK_C1=20 MARK_C2=37
    fs_conf "println green fluffyscan, whose first row is long enough to wrap
$DEFAULT_LAYOUT"
    on_terminal "$TERMINAL" --usepng --distro=arch
    if inspect --picture --area-at=0,0; then
      expect_true "$TERMINAL, 40 columns: nothing outside the text and the picture: $(measured_rest stray)" \
        test "$(measured stray)" = 0
      expect_true "$TERMINAL, 40 columns: every character of the text: $(measured_rest missing)" \
        test "$(measured missing)" = 0
      at=$(measured boxat)
      expect_true "$TERMINAL, 40 columns, the first row wrapped: the picture begins on the first row (at $at)" \
        test "${at#*,}" -le 2
      expect_true "$TERMINAL, 40 columns: the picture's sent as $protocol ($(drawn_with))" test "$(drawn_with)" = "$protocol"
      [ -n "${FLUFFYSCAN_TERMINAL_SHOTS:-}" ] && KEEP_ROWS=$ROWS keep_shot "$FLUFFYSCAN_TERMINAL_SHOTS/$TERMINAL-40-columns.png"
    else
      fs_fail "$TERMINAL, 40 columns: the screenshot could not be measured"
    fi
    COLS=${saved[0]} MARK_C1=${saved[1]} MARK_C2=${saved[2]}
    # A display taller than the screen: 26 rows on 24, so three lines scroll away after the picture is drawn
    # beside the first rows, once the area's last row is out; the picture goes up with them, its top three
    # rows off the screen.
    fs_conf "$DEFAULT_LAYOUT$(for i in $(seq 19); do printf 'println white item %s\n' "$i"; done)"
    on_terminal "$TERMINAL" --usepng --distro=arch
    if inspect --picture; then
      expect_true "$TERMINAL, 26 rows on 24: every character of the text: $(measured_rest missing)" \
        test "$(measured missing)" = 0
      expect_true "$TERMINAL, 26 rows on 24: nothing outside the text and the picture: $(measured_rest stray)" \
        test "$(measured stray)" = 0
      box=$(measured box) cell=$(measured cell)
      expect_true "$TERMINAL, 26 rows on 24: the picture moved up with its rows ($box drawn, ${full:-?} high in full, cells $cell)" \
        awk -v b="${box#*x}" -v f="${full:-0}" -v c="${cell#*x}" 'BEGIN { d = b - (f - 3 * c); exit !(f > 0 && d >= -3 && d <= 3) }'
      expect_true "$TERMINAL, 26 rows on 24: the picture's top is the screen's ($(measured boxat))" \
        test "$(measured boxat | cut -d, -f2)" -le 1
      expect_true "$TERMINAL, 26 rows on 24: the cursor below the display ($CPR)" test "$CPR" = "24;1"
      [ -n "${FLUFFYSCAN_TERMINAL_SHOTS:-}" ] && KEEP_ROWS=$ROWS keep_shot "$FLUFFYSCAN_TERMINAL_SHOTS/$TERMINAL-taller.png"
    else
      fs_fail "$TERMINAL, 26 rows on 24: the screenshot could not be measured"
    fi
    fs_conf "$DEFAULT_LAYOUT"
    # One's own picture (--image=), made by ImageMagick and exiftool: a 2:1 JPEG held on its side (EXIF
    # orientation 6), so drawn 1:2, and a GIF of 3:1; each in its proportions in the 12 x 12 cells.
    convert -size 300x300 xc:'#d02020' -size 300x300 xc:'#2060e0' +append -quality 95 "$T/wide.jpg"
    exiftool -q -n -Orientation=6 -o "$T/turned.jpg" "$T/wide.jpg"
    convert -size 150x150 xc:'#2060e0' xc:'#d02020' xc:'#2060e0' +append "$T/three.gif"
    KEEP_SHOT=$TERMINAL-image
    on_terminal "$TERMINAL" --image="$T/turned.jpg"
    expect_screen "$TERMINAL, --image= a turned JPEG" picture 15 14 "$protocol"
    KEEP_SHOT=
    expect_proportion "$TERMINAL, --image= a turned JPEG" 300 600
    on_terminal "$TERMINAL" --image="$T/three.gif"
    if inspect --picture; then
      expect_proportion "$TERMINAL, --image= a GIF of 3:1" 450 150
      expect_true "$TERMINAL, --image= a GIF: sent as $protocol ($(drawn_with))" test "$(drawn_with)" = "$protocol"
    else
      fs_fail "$TERMINAL, --image= a GIF: the screenshot could not be measured"
    fi
    ;;
  xterm | xfce4-terminal | rxvt-unicode | st | alacritty | screen)
    # No graphics: the picture drawn with text, in proportion, the text beside it exactly that of
    # --picture=none. rxvt-unicode prints the kitty query as text, which the program erases first.
    on_terminal "${outer[@]}" --usepng --distro=arch
    expect_screen "$TERMINAL (draws no graphics), picture mode: the picture in symbols" picture 15 14 symbols
    KEEP_SHOT=
    expect_proportion "$TERMINAL, symbols"
    cp "$SHOT" "$T/auto.ppm"
    on_terminal "${outer[@]}" --art --usepng --picture=none --distro=arch
    expect_same_text "$TERMINAL: the text beside the symbols is that beside the art of --picture=none" "$T/auto.ppm"
    ;;
esac
case $TERMINAL in
  rxvt-unicode)
    # Started in the middle of a line: the query's text erased from where it began, then the symbols.
    on_terminal rxvt-unicode --before "printf 'started mid-line: '" --usepng --distro=arch
    cp "$SHOT" "$T/auto.ppm"
    on_terminal rxvt-unicode --before "printf 'started mid-line: '" --art --usepng --picture=none --distro=arch
    # The first row begins after the text before it, where its logo cell is; the rows below are compared.
    expect_same_text "rxvt-unicode, started mid-line: the text beside the symbols is that of --picture=none" \
      "$T/auto.ppm" 1
    ;;
  xterm)
    # Named, the same symbols; forced sixel on a terminal without it is text the terminal drops.
    on_terminal xterm --usepng --picture=symbols --distro=arch
    expect_screen "xterm, --picture=symbols" picture 15 14 symbols
    ;;
  tmux)
    on_terminal xterm-vt340 --tmux on --usepng --distro=arch
    expect_screen "tmux with passthrough, in xterm -ti vt340: picture mode" picture 15 14 tmux:sixel
    KEEP_SHOT=
    KEEP_SHOT=tmux-off
    on_terminal xterm-vt340 --tmux off --usepng --distro=arch
    expect_screen "tmux without passthrough, in xterm -ti vt340: the picture in symbols" picture 15 14 symbols
    KEEP_SHOT=
    expect_proportion "tmux without passthrough, symbols"
    cp "$SHOT" "$T/auto.ppm"
    on_terminal xterm-vt340 --tmux off --art --usepng --picture=none --distro=arch
    expect_same_text "tmux without passthrough: the text beside the symbols is that of --picture=none" "$T/auto.ppm"
    ;;
  tmux-kitty)
    # kitty's picture in one passthrough lands where the display is, also when earlier output has scrolled
    # the screen: 20 lines, then the display, which scrolls it by ten.
    KEEP_ROWS=$ROWS
    on_terminal kitty --tmux on --before 'seq 20' --usepng --distro=arch
    expect_screen "tmux in kitty, 20 lines before the run: the picture where the display is" picture 15 24 tmux:kitty
    KEEP_SHOT= KEEP_ROWS=
    expect_proportion "tmux in kitty, 20 lines before the run"
    on_terminal kitty --tmux on --usepng --distro=arch
    expect_screen "tmux in kitty: the picture" picture 15 14 tmux:kitty
    on_terminal kitty --tmux off --usepng --distro=arch
    expect_screen "tmux without passthrough, in kitty: the picture in symbols" picture 15 14 symbols
    ;;
esac
case $TERMINAL in
  mlterm)
    # mlterm draws sixel too, which the choice prefers; named, the iTerm2 image.
    on_terminal mlterm --usepng --picture=iterm2 --distro=arch
    expect_screen "mlterm, --picture=iterm2" picture 15 14 iterm2
    ;;
  kitty)
    # Nothing to draw: an id without a picture, or no picture asked for; the art in both.
    on_terminal kitty --art --usepng --distro=fedora
    expect_screen "kitty, picture mode for an id without a picture: the art" art 17 9 none
    on_terminal kitty --art --usepng --picture=none --distro=arch
    expect_screen "kitty, --picture=none: the art" art 17 9 none
    # Standard input elsewhere: the terminal is asked through /dev/tty; no Base64 floods the screen.
    on_terminal kitty --stdin-null --usepng --distro=arch
    expect_screen "kitty, standard input from /dev/null: the picture" picture 15 14 kitty
    ;;
esac
fs_end
