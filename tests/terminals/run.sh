# Real terminals, headless: each terminal draws the program's output for the default files, and the
# screenshot must show the picture (or the art) in the logo area, every character of the text where it
# belongs in its colour, nothing anywhere else (no Base64), and the terminal must report its cursor on the
# row below the display.
# usage: run.sh TERMINAL   (xterm-vt340 kitty mlterm konsole foot xterm xfce4-terminal rxvt-unicode tmux
#                           tmux-kitty)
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
  # rxvt-unicode 9.30 knows only the semicolon form of direct colour and shows the colon form's text in the
  # default colour.
  [ "$TERMINAL" = rxvt-unicode ] ||
    expect_true "$what: the text shows its colours ($shown of $total cells)" test $((shown * 100)) -ge $((total * 95)) -a "$total" -gt 0
  expect_true "$what: the rows' text begins in column $column" text_begins "$column"
  if [ "$logo" = picture ]; then
    expect_true "$what: the picture is drawn in the 12 x 12 cells ($pic of $area pixels coloured)" test $((pic * 5)) -ge "$area"
  else
    read -r lit want <<<"$(sed -n 's/^areatext=\([0-9]*\) want=\([0-9]*\)/\1 \2/p' "$T/measured")"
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

# expect_proportion WHAT: what the last shot drew in the picture area has the picture's width/height ratio
# (456 x 486), within 0.9 to 1.1 of it.
expect_proportion() {
  local box
  box=$(measured box)
  expect_true "$1: the picture in its proportions (drawn $box, the picture 456x486)" \
    awk -v b="$box" 'BEGIN { split(b, s, "x"); r = s[2] > 0 ? (s[1] / s[2]) / (456 / 486) : 0; exit !(r >= 0.9 && r <= 1.1) }'
}

# expect_same_shot WHAT SHOT: the last screenshot is SHOT, pixel for pixel.
expect_same_shot() {
  expect_true "$1" cmp -s "$SHOT" "$2"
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
    ;;
  rxvt-unicode)
    # It knows no APC and prints the kitty query as text: the program erases it, so the screen is exactly
    # that of --picture=none, also when the run starts in the middle of a line.
    on_terminal rxvt-unicode --art --usepng --distro=arch
    expect_screen "rxvt-unicode (prints the kitty query), picture mode: the art" art 17 9 none
    KEEP_SHOT=
    cp "$SHOT" "$T/auto.ppm"
    on_terminal rxvt-unicode --art --usepng --picture=none --distro=arch
    expect_same_shot "rxvt-unicode: picture mode's screen is that of --picture=none" "$T/auto.ppm"
    on_terminal rxvt-unicode --before "printf 'started mid-line: '" --usepng --distro=arch
    cp "$SHOT" "$T/auto.ppm"
    on_terminal rxvt-unicode --before "printf 'started mid-line: '" --usepng --picture=none --distro=arch
    expect_same_shot "rxvt-unicode, the run started mid-line: the screen is that of --picture=none" "$T/auto.ppm"
    ;;
  xterm | xfce4-terminal)
    on_terminal "$TERMINAL" --art --usepng --distro=arch
    expect_screen "$TERMINAL (draws no picture), picture mode: the art" art 17 9 none
    ;;
  tmux)
    on_terminal xterm-vt340 --tmux on --usepng --distro=arch
    expect_screen "tmux with passthrough, in xterm -ti vt340: picture mode" picture 15 14 tmux:sixel
    KEEP_SHOT=
    on_terminal xterm-vt340 --tmux off --art --usepng --distro=arch
    expect_screen "tmux without passthrough, in xterm -ti vt340: picture mode falls back to the art" art 17 9 none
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
    on_terminal kitty --tmux off --art --usepng --distro=arch
    expect_screen "tmux without passthrough, in kitty: the art" art 17 9 none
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
