# The display in a real terminal: tmux draws the output in a pane of fixed size, and the captured screen
# shows every row's text starting right after its logo cell, the values in one column, and the escapes
# taking no room. Needs tmux; skipped without it.
. "$(dirname "$0")/../harness.sh"
export LC_ALL=C.UTF-8

if ! command -v tmux >/dev/null; then
  echo "SKIPPED: tmux is not installed"
  exit 77
fi

# on_screen ARGS...: runs the binary in a 100x40 tmux pane and captures the screen into SCREEN (an array
# of lines). Standard error goes to $T/pane-err so that diagnostics do not share the screen.
on_screen() {
  local sock=$T/tmux.sock pane=$T/pane.sh i
  rm -f "$T/pane-done"
  {
    printf '#!/bin/bash\n'
    printf '%q ' "${FS_NS[@]}" "$T" /bin/bash "$HERE/ns-exec.sh" "$T" "$BIN" /usr/bin/env -i "${FS_ENV[@]}" \
      "$BIN" "$@"
    printf '</dev/null 2>%q\n' "$T/pane-err"
    printf 'touch %q\nexec sleep 300\n' "$T/pane-done"
  } >"$pane"
  tmux -S "$sock" -f /dev/null new-session -d -x 100 -y 40 "/bin/bash $pane"
  for i in $(seq 1 100); do
    [ -e "$T/pane-done" ] && break
    sleep 0.1
  done
  sleep 0.2
  mapfile -t SCREEN < <(tmux -S "$sock" capture-pane -p -t 0)
  tmux -S "$sock" kill-server 2>/dev/null
}

# aligned WIDTH CELL_FN ROWS...: each listed row shows its logo cell in the first WIDTH columns and its
# text from column WIDTH on.
aligned() {
  local width=$1 cellfn=$2 r line
  shift 2
  for r in "$@"; do
    line=${SCREEN[$r]-}
    [ "${line:0:width}" = "$($cellfn "$r")" ] || { echo "row $r: logo cell is '${line:0:width}'"; return 1; }
    [ "${line:width:1}" != ' ' ] && [ -n "${line:width:1}" ] || { echo "row $r: text not at $width"; return 1; }
  done
}
# value_column COL ROWS...: the value after each row's label begins at column COL.
value_column() {
  local col=$1 r line
  shift
  for r in "$@"; do
    line=${SCREEN[$r]-}
    [ "${line:col-1:1}" = ' ' ] && [ "${line:col:1}" != ' ' ] || { echo "row $r: value not at $col"; return 1; }
  done
}
# screen_is TEXT...: the first rows of the screen are exactly TEXT, and the rest of it is empty.
screen_is() {
  local i want=("$@")
  for i in "${!SCREEN[@]}"; do
    [ "${SCREEN[$i]}" = "${want[$i]-}" ] || { echo "screen row $i: '${SCREEN[$i]}', expected '${want[$i]-}'"; return 1; }
  done
}

fs_begin real-terminal
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
on_screen
expect_true "default display: the screen holds the display" screen_is \
  "$(cell 0)flUwUffyscan 🔥" \
  "$(cell 1)ann@box" \
  "$(cell 2)UwUptime:     3h 25m 45s" \
  "$(cell 3)shell:      /bin/zsh" \
  "$(cell 4)distwo:     Test LinUwUx 1.0" \
  "$(cell 5)tewminal:   xtewm-256colow" \
  "$(cell 6)memowy:     8108/15921"
expect_true "default display: text right after the 17-column logo cell" aligned 17 cell 0 1 2 3 4 5 6
# The uwu form of "uptime:" is two letters longer; the other labels keep their width.
expect_true "default display: values in column 29" value_column 29 3 4 5 6
expect_true "default display: uptime value two columns on" value_column 31 2
expect_file "default display: no diagnostics" "$T/pane-err" ''

on_screen --nouwu
expect_true "--nouwu: text right after the logo cell" aligned 17 cell 0 1 2 3 4 5 6
expect_true "--nouwu: every value in column 29" value_column 29 2 3 4 5 6

# The Alpine cell is 19 columns; its row with two 2-byte letters is as wide on screen as it is counted.
on_screen --nouwu --distro=Alpine
expect_true "Alpine: text right after the 19-column logo cell" aligned 19 alpine_cell 0 1 2 3 4 5 6
expect_true "Alpine: every value in column 31" value_column 31 2 3 4 5 6
expect_true "Alpine: the screen holds the display" screen_is \
  "$(alpine_cell 0)fluffyscan 🔥" \
  "$(alpine_cell 1)ann@box" \
  "$(alpine_cell 2)uptime:     3h 25m 45s" \
  "$(alpine_cell 3)shell:      /bin/zsh" \
  "$(alpine_cell 4)distro:     Test Linux 1.0" \
  "$(alpine_cell 5)terminal:   xterm-256color" \
  "$(alpine_cell 6)memory:     8108/15921"
fs_end
