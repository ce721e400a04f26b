# Real terminal emulators on a virtual X server: runs the program in one, asks the terminal where the cursor
# is afterwards, and screenshots the screen once it has stopped changing. Sourced after tests/e2e/harness.sh.
#
#   term_require TERMINAL        skips (77) or, with FLUFFYSCAN_TERMINALS_REQUIRED=1, fails when it is missing
#   term_start [wayland]         a private Xvfb (DISPLAY set) or headless sway (WAYLAND_DISPLAY) for this script
#   on_terminal TERMINAL [--tmux on|off] [--screen] [--control PROTOCOL] [--art] [--before COMMAND] [--stdin-null]
#               ARGS...                         (--screen: inside GNU screen in TERMINAL)
#                                runs the program with ARGS in a fresh TERMINAL window (with --control, shows
#                                its display with a known-good picture in PROTOCOL instead: control.py;
#                                with --art, the screen must be the display without picture mode; with
#                                --before, COMMAND's output comes first, on the same terminal; with
#                                --stdin-null, the program's standard input is /dev/null);
#                                $SHOT (PPM), $CPR ("row;col" the terminal reports), $RUN_OUT (the program's
#                                own output for the same environment, written to a file) and $PANE_ERR (its
#                                standard error in the terminal; empty for a control)
#   inspect [--picture]          measures $SHOT against $RUN_OUT (inspect.py) into $T/measured
#   measured KEY                 a value from that measure
#   drawn_with                   the protocol the last run sent its picture in, or none
# FLUFFYSCAN_TERMINALS_DEBUG=DIR copies each run's shot, pane script and terminal log there.
COLS=80
ROWS=24
# Two cells painted yellow after the run, far from the display, whose corners give the cell size.
MARK_R1=19 MARK_C1=44 MARK_R2=22 MARK_C2=77
TERM_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Variables a terminal sets that the program may use to recognise it: handed through to the run.
TERM_VARS=(TERM COLORTERM TERM_PROGRAM TERM_PROGRAM_VERSION MLTERM KITTY_WINDOW_ID VTE_VERSION KONSOLE_VERSION
  TMUX TMUX_PANE XTERM_VERSION WEZTERM_EXECUTABLE STY)

term_missing() {
  if [ "${FLUFFYSCAN_TERMINALS_REQUIRED:-0}" = 1 ]; then
    echo "FAILED: $1 (FLUFFYSCAN_TERMINALS_REQUIRED=1)"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}

term_require() {
  local tool server=(Xvfb import)
  [ "${1-}" = foot ] && server=(sway grim setpriv)
  for tool in "${server[@]}" python3 "$@"; do
    command -v "$tool" >/dev/null || term_missing "$tool is not installed"
  done
  fc-list 2>/dev/null | grep -q 'DejaVu Sans Mono' || term_missing "the font DejaVu Sans Mono is not installed"
}

TERM_PIDS=()
term_cleanup() {
  local pid
  for pid in "${TERM_PIDS[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null; done
  [ -n "${TERM_TMP:-}" ] && rm -rf "$TERM_TMP"
}

# term_start [wayland]: a private Xvfb, or for Wayland terminals a headless sway, whose output is just the
# 80 x 24 cells of 9 x 18 pixels and the padding foot keeps (sway refuses to run as root: it runs as nobody, the terminal
# as root reaches its socket).
term_start() {
  TERM_TMP=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-x.XXXXXX")
  trap 'rc=$?; term_cleanup; fs_verdict $rc' EXIT
  local i
  if [ "${1-}" = wayland ]; then
    chmod 711 "$TERM_TMP"
    mkdir -m 700 "$TERM_TMP/run" && chown nobody:nogroup "$TERM_TMP/run"
    printf '%s\n' "output HEADLESS-1 mode --custom $((COLS * 9 + 4))x$((ROWS * 18 + 4))" 'default_border none' \
      'seat * hide_cursor 1' >"$TERM_TMP/sway.conf"
    chmod 644 "$TERM_TMP/sway.conf"
    XDG_RUNTIME_DIR=$TERM_TMP/run HOME=$TERM_TMP/run WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
      WLR_RENDERER=pixman setsid setpriv --reuid=nobody --regid=nogroup --clear-groups \
      sway -c "$TERM_TMP/sway.conf" >"$TERM_TMP/server.log" 2>&1 &
    TERM_PIDS+=($!)
    for i in $(seq 100); do
      WAYLAND_DISPLAY=$(cd "$TERM_TMP/run" && ls wayland-? 2>/dev/null | head -1)
      [ -n "$WAYLAND_DISPLAY" ] && break
      sleep 0.05
    done
    [ -n "$WAYLAND_DISPLAY" ] || {
      cat "$TERM_TMP/server.log"
      echo "FAILED: sway did not start"
      exit 1
    }
    export WAYLAND_DISPLAY
    TERM_WAYLAND=$TERM_TMP/run
    return
  fi
  # Xvfb picks a free display and names it on the descriptor given.
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$TERM_TMP/display" >"$TERM_TMP/server.log" 2>&1 &
  TERM_PIDS+=($!)
  for i in $(seq 100); do
    [ -s "$TERM_TMP/display" ] && break
    sleep 0.05
  done
  [ -s "$TERM_TMP/display" ] || {
    cat "$TERM_TMP/server.log"
    echo "FAILED: Xvfb did not start"
    exit 1
  }
  DISPLAY=:$(cat "$TERM_TMP/display")
  export DISPLAY
}

# term_shot FILE: the whole screen as a binary PPM.
term_shot() {
  if [ -n "${TERM_WAYLAND:-}" ]; then
    XDG_RUNTIME_DIR=$TERM_WAYLAND grim -t ppm "$1"
  else
    import -window root -depth 8 "ppm:$1"
  fi
}

# term_argv TERMINAL SCRIPT: the command line that opens TERMINAL running SCRIPT, into TERM_ARGV.
term_argv() {
  local xterm=(xterm -geometry "${COLS}x${ROWS}+0+0" -fa 'DejaVu Sans Mono' -fs 11 -bg black -fg white -bw 0 +sb
    -xrm 'XTerm*cursorBlink: false')
  case $1 in
    xterm-vt340)
      TERM_ARGV=("${xterm[@]}" -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256'
        -e bash "$2") ;;
    xterm) TERM_ARGV=("${xterm[@]}" -e bash "$2") ;;
    # GNU screen's own window in an xterm of 256 colours, so screen passes 256 colours on.
    xterm-256) TERM_ARGV=("${xterm[@]}" -tn xterm-256color -e bash "$2") ;;
    st) TERM_ARGV=(stterm -f 'DejaVu Sans Mono:size=11' -g "${COLS}x${ROWS}+0+0" -e bash "$2") ;;
    alacritty)
      TERM_ARGV=(env LIBGL_ALWAYS_SOFTWARE=1 alacritty -o 'font.size=11' -o 'font.normal.family=DejaVu Sans Mono'
        -o "window.dimensions.columns=$COLS" -o "window.dimensions.lines=$ROWS" -o 'window.padding.x=0'
        -o 'window.padding.y=0' -o 'colors.primary.background="#000000"' -o 'colors.primary.foreground="#ffffff"'
        -o 'cursor.blinking=Never' -e bash "$2") ;;
    kitty)
      # Mesa's software renderer gives kitty the OpenGL it needs on Xvfb; two threads are plenty for it.
      TERM_ARGV=(env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 kitty --config=NONE -o "font_family=DejaVu Sans Mono" -o font_size=11
        -o remember_window_size=no -o "initial_window_width=${COLS}c" -o "initial_window_height=${ROWS}c"
        -o cursor_blink_interval=0 -o background=#000000 -o foreground=#ffffff bash "$2") ;;
    rxvt-unicode)
      TERM_ARGV=(urxvt -geometry "${COLS}x${ROWS}+0+0" -fn 'xft:DejaVu Sans Mono:size=11' -bg black -fg white +sb
        -b 0 -w 0 -e bash "$2") ;;
    mlterm)
      TERM_ARGV=(mlterm "--geometry=${COLS}x${ROWS}+0+0" '--deffont=DejaVu Sans Mono' --fontsize=14 --bg=black
        --fg=white --sb=false -e bash "$2") ;;
    xfce4-terminal)
      TERM_ARGV=(env NO_AT_BRIDGE=1 dbus-run-session -- xfce4-terminal --disable-server
        "--geometry=${COLS}x${ROWS}+0+0" --hide-menubar --hide-toolbar --hide-scrollbar
        '--font=DejaVu Sans Mono 11' -x bash "$2") ;;
    konsole)
      # Without a session bus Konsole waits ten seconds for one at start-up.
      TERM_ARGV=(env QT_QPA_PLATFORM=xcb dbus-run-session -- konsole --nofork --hide-menubar --hide-tabbar
        -p "TerminalColumns=$COLS" -p "TerminalRows=$ROWS" -p 'Font=DejaVu Sans Mono,11' -e bash "$2") ;;
    foot)
      TERM_ARGV=(env "XDG_RUNTIME_DIR=$TERM_WAYLAND" foot -f 'DejaVu Sans Mono:size=11' bash "$2") ;;
    *) echo "no such terminal: $1" >&2 && exit 1 ;;
  esac
}

# pane_script FILE ARGS...: the script that runs in the terminal (or in tmux inside it): hides the cursor, runs
# the program on the terminal, asks the terminal where the cursor is, paints the two marks, and waits.
# shellcheck disable=SC2016 # the script's own variables are written unexpanded
pane_script() {
  local file=$1
  shift
  {
    printf '#!/bin/bash\n'
    printf "printf '\\\\033[?25l\\\\033[H\\\\033[2J'\n"
    # Like a shell's prompt, the run waits until the terminal is up and answering (kitty's first answer,
    # at its own start-up, is far slower than any later one).
    printf 'stty raw -echo; printf "\\033[c"; IFS= read -r -t 10 -d c _; stty sane\n'
    printf 'for v in %s; do [ -n "${!v+set}" ] && printf "%%s=%%s\\n" "$v" "${!v}"; done >%q\n' "${TERM_VARS[*]}" \
      "$T/termenv"
    if [ -n "$CONTROL" ]; then
      printf 'python3 %q %q %q %q %q\n' "$TERM_DIR/control.py" "$CONTROL" "$T/display-out" \
        "$HERE/../../src/images/arch.png" "$T/control-out"
    else
      [ -n "$BEFORE" ] && printf '%s\n' "$BEFORE"
      printf 'mapfile -t termenv <%q\n' "$T/termenv"
      printf '%q ' "${FS_NS[@]}" "$T" /bin/bash "$HERE/ns-exec.sh" "$T" "$BIN" /usr/bin/env -i "${FS_ENV[@]}"
      printf '"${termenv[@]}" '
      # strace keeps the start of each write, to tell which protocol the picture went out in.
      printf '%q ' /usr/bin/strace -qq -e trace=write -s 40 -o "$T/writes" "$BIN" "$@"
      printf '2>%q' "$T/pane-err"
      [ -n "$STDIN_NULL" ] && printf ' </dev/null'
      printf '\n'
    fi
    # The cursor position, asked once the program has ended, as a shell's prompt would find it.
    printf 'stty raw -echo; printf "\\033[6n"; IFS= read -r -t 5 -d R answer; stty sane\n'
    printf 'printf "%%s\\n" "${answer##*[}" >%q\n' "$T/cpr"
    printf 'printf "\\0337\\033[%s;%sH\\033[48;5;226m \\033[0m\\033[%s;%sH\\033[48;5;226m \\033[0m\\0338"\n' \
      $((MARK_R1 + 1)) $((MARK_C1 + 1)) $((MARK_R2 + 1)) $((MARK_C2 + 1))
    # Reverse video on and off: the terminal paints every cell once more, in one go, so the shot does not
    # depend on how the program's writes were split between the terminal's reads.
    printf 'printf "\\033[?5h\\033[?5l"\n'
    printf 'touch %q\nexec sleep 600\n' "$T/pane-done"
  } >"$file"
}

on_terminal() {
  local name=$1 tmux='' screen='' art='' i pid
  shift
  CONTROL= BEFORE= STDIN_NULL=
  while :; do
    case ${1-} in
      --tmux) tmux=$2 && shift 2 ;;
      --screen) screen=1 && shift ;;
      --control) CONTROL=$2 && shift 2 ;;
      --art) art=1 && shift ;;
      --before) BEFORE=$2 && shift 2 ;;
      --stdin-null) STDIN_NULL=1 && shift ;;
      *) break ;;
    esac
  done
  rm -f "$T/pane-done" "$T/cpr" "$T/termenv" "$T/pane-err" "$T/writes" "$T"/shot.*.ppm
  # The terminal's own settings never come from the machine's user: a fresh home for it.
  mkdir -p "$T/termhome" && chmod 700 "$T/termhome"
  [ -n "$CONTROL" ] && fs_exec "$@" </dev/null >"$T/display-out" 2>/dev/null
  fs_unenv TERM
  pane_script "$T/pane.sh" "$@"
  local script=$T/pane.sh
  if [ -n "$tmux" ]; then
    printf '%s\n' 'set -g status off' 'set -g escape-time 0' 'set -g default-terminal tmux-256color' \
      "set -g allow-passthrough $tmux" "set -as terminal-features ',xterm*:RGB'" >"$T/tmux.conf"
    printf '#!/bin/bash\nexec tmux -S %q -f %q new-session "bash %q"\n' "$T/tmux.sock" "$T/tmux.conf" \
      "$T/pane.sh" >"$T/outer.sh"
    script=$T/outer.sh
  fi
  if [ -n "$screen" ]; then
    printf '%s\n' 'startup_message off' 'hardstatus ignore' 'vbell off' >"$T/screenrc"
    printf '#!/bin/bash\nexec screen -q -c %q bash %q\n' "$T/screenrc" "$T/pane.sh" >"$T/outer.sh"
    script=$T/outer.sh
  fi
  term_argv "$name" "$script"
  HOME=$T/termhome XDG_CONFIG_HOME=$T/termhome/.config XDG_RUNTIME_DIR=$T/termhome setsid "${TERM_ARGV[@]}" \
    >"$T/terminal.log" 2>&1 &
  pid=$!
  TERM_PIDS+=("$pid")
  for i in $(seq 300); do
    [ -e "$T/pane-done" ] && break
    sleep 0.1
  done
  SHOT=
  if [ -e "$T/pane-done" ]; then
    # Shots half a second apart until two in a row are the same.
    for i in $(seq 20); do
      sleep 0.5
      term_shot "$T/shot.$i.ppm"
      if [ "$i" -gt 1 ] && cmp -s "$T/shot.$i.ppm" "$T/shot.$((i - 1)).ppm"; then
        SHOT=$T/shot.ppm
        mv "$T/shot.$i.ppm" "$SHOT"
        break
      fi
    done
  fi
  [ -n "$tmux" ] && tmux -S "$T/tmux.sock" kill-server 2>/dev/null
  kill -- "-$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  CPR=$(cat "$T/cpr" 2>/dev/null)
  [ -n "${FLUFFYSCAN_TERMINALS_DEBUG:-}" ] && cp "$T/shot.ppm" "$T/terminal.log" "$T/pane.sh" "$T/pane-err" "$FLUFFYSCAN_TERMINALS_DEBUG/" 2>/dev/null
  PANE_ERR=
  [ -z "$CONTROL" ] && PANE_ERR=$T/pane-err
  # The program's own output for the same environment, to a file: what its text must look like on screen.
  RUN_OUT=$T/run-out
  if [ -n "$CONTROL" ]; then
    cp "$T/control-out" "$RUN_OUT" 2>/dev/null
  else
    local saved=("${FS_ENV[@]}") kv
    [ -e "$T/termenv" ] && while IFS= read -r kv; do fs_env "$kv"; done <"$T/termenv"
    local args=("$@") a
    # A terminal that draws no picture shows exactly the display without picture mode.
    if [ -n "$art" ]; then
      args=()
      for a in "$@"; do [[ $a == --usepng || $a == --picture=* ]] || args+=("$a"); done
    fi
    : >"$RUN_OUT"
    [ -n "$BEFORE" ] && bash -c "$BEFORE" >"$RUN_OUT"
    fs_exec "${args[@]}" </dev/null >>"$RUN_OUT" 2>/dev/null
    FS_ENV=("${saved[@]}")
  fi
  if [ -z "$SHOT" ]; then
    sed 's/^/  terminal| /' "$T/terminal.log"
    fs_fail "$name: the run did not finish, or the screen never settled"
    return 1
  fi
}

inspect() {
  python3 "$TERM_DIR/inspect.py" "$SHOT" "$RUN_OUT" "$COLS" "$ROWS" "$MARK_R1,$MARK_C1,$MARK_R2,$MARK_C2" "$@" \
    >"$T/measured"
  local rc=$?
  sed 's/^/  measured| /' "$T/measured"
  return $rc
}
# drawn_with: the protocol of the picture the last run sent to its terminal (kitty, sixel, iterm2, each
# perhaps as "tmux:" through tmux's passthrough, or symbols), or none; its queries are not a picture.
drawn_with() {
  local found
  found=$(grep -oE '^write\(1, ".*' "$T/writes" 2>/dev/null |
    grep -oE '\\33(Ptmux;\\33\\33)?(_Ga=T|P[0-9;]*q|\]1337;File)' | head -1)
  case $found in
    *Ptmux\;*) printf 'tmux:' ;;
  esac
  case $found in
    *_Ga=T) echo kitty ;;
    *q) echo sixel ;;
    *File) echo iterm2 ;;
    *)
      # The picture drawn with text: a write that begins with the attributes reset, after the display's rows.
      if grep -qE '^write\(1, "\\33\[0m' "$T/writes" 2>/dev/null; then echo symbols; else echo none; fi ;;
  esac
}
measured() { sed -n "s/^$1=\\([^ ]*\\).*/\\1/p" "$T/measured"; }
measured_rest() { sed -n "s/^$1=[^ ]* *//p" "$T/measured"; }
