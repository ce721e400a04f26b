# The layout's run and runln statements: a command's output as rows, its bounds (a time limit for all commands of
# a run, 64 KiB a command, nothing left running), the layout's safety, and --check on the commands. The commands are
# stubs on PATH (only they are there) and the shell's built-ins. The slow variants run side by side, with the test
# build, whose limit for the commands is FLUFFYSCAN_COMMANDS_LIMIT_MS (the installed program's is 10 s).
# variants: output limits slow stuck safety check
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

variant=${1:?which part: output, limits, slow, stuck, safety or check}
case $variant in
slow | stuck)
  limit=${FLUFFYSCAN_COMMANDS_LIMIT_MS:?set FLUFFYSCAN_COMMANDS_LIMIT_MS to the commands time limit of the binary under test}
  # The limit as the program names it, in whole seconds.
  limit_text="$((limit / 1000)) s"
  ;;
esac
# seconds MS: MS milliseconds as sleep takes them.
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
# The layout file, as the program names it (set after fs_begin).
conf() { CONF=$HOMEDIR/.config/fluffyscan/conf; }

# script NAME BODY: a stub program on PATH that runs BODY with /bin/sh.
script() { printf '#!/bin/sh\n%s\n' "$2" >"$STUBS/$1" && chmod +x "$STUBS/$1"; }

case $variant in
output)
  fs_begin command-output
  conf
  fs_colors "$DEFAULT_COLORS"
  fs_stub lines $'router\nsecond line\n\n'
  fs_stub nolf 'abc'
  fs_stub tabs $'a\tb\tc\n12345678\tx\n\xc3\xa4\xc3\xb6\ty\n\xe6\xbc\xa2\xe5\xad\x97\tw\n'
  fs_stub columns $'uptime\t|\nsurely\t|\n'
  fs_stub escapes $'\e[31mred\e[0m \e]0;title\a\rdone\n'
  fs_stub bytes $'caf\xc3\xa9 \xff\xfe\xc2 ok\n'
  fs_stub fails $'part\n' 3
  script warns 'echo "a warning" >&2; echo out'
  # row WHAT OPTIONS LAYOUT STDOUT: one case of the table, a run of its own (--noascii: the logo cell is two blanks).
  row() {
    echo "case: $1"
    fs_conf "$3"
    # shellcheck disable=SC2086
    fs_run $2
    expect_rc 0
    expect_stdout "$4"
    expect_stderr ''
  }
  row "several lines, uwu" --noascii $'print white branch: \nrunln blue lines\nprintln * end' \
    "  ${WHITE}bwanch: ${RST}${BLUE}woUwUtew${RST}
  ${BLUE}second line${RST}
  end${RST}
"
  row "nouwu in the format" --noascii 'runln nouwu|blue lines' "  ${BLUE}router${RST}
  ${BLUE}second line${RST}
"
  row "--nouwu" "--noascii --nouwu" 'runln red lines' "  ${RED}router${RST}
  ${RED}second line${RST}
"
  row "--nocolor" "--noascii --nocolor" 'runln red|bold lines' "  ${ESC}[1mwoUwUtew${RST}
  ${ESC}[1msecond line${RST}
"
  row "run leaves the row open" --noascii $'run red nolf\nrun blue nolf\nprintln * !' \
    "  ${RED}abc${RST}${BLUE}abc${RST}!${RST}
"
  row "empty output" --noascii $'print * [\nrun red true\nprintln * ]\nrunln blue true' "  [${RST}${RED}${RST}]${RST}
  ${BLUE}${RST}
"
  row "tabs to the next multiple of eight" --noascii 'runln * tabs' "  a       b       c${RST}
  12345678        x${RST}
  "$'\xc3\xa4\xc3\xb6'"      y${RST}
  "$'\xe6\xbc\xa2\xe5\xad\x97'"    w${RST}
"
  row "tabs widened after uwu, the columns as shown" --noascii 'runln * columns' "  UwUptime        |${RST}
  sUwUwely        |${RST}
"
  row "escape sequences and controls made safe" --noascii 'runln nouwu escapes' "  ?[31mred?[0m ?]0;title??done${RST}
"
  row "bytes that are not UTF-8" --noascii 'runln nouwu bytes' "  caf"$'\xc3\xa9'" ??? ok${RST}
"
  row "a failing command shows what it wrote" --noascii $'runln * fails\nrunln * exit 7\nrunln * kill -9 $$' "  pawt${RST}
  ${RST}
  ${RST}
"
  row "every line gets its logo cell" --nouwu $'runln * lines\nrunln * lines' "$(cell 0)router${RST}
$(cell 1)second line${RST}
$(cell 2)router${RST}
$(cell 3)second line${RST}
$(cat_rows 4)
"

  # What a command writes to standard error comes before its row; a command that is not found shows nothing
  # and the shell says so; an unknown format token is reported once for all the lines.
  fs_conf $'print * [\nrunln * warns\nrunln * nosuchcommand\nrunln bleu lines'
  fs_run --noascii
  expect_rc 0
  expect_stdout "  [${RST}oUwUt${RST}
  ${RST}
  woUwUtew${RST}
  second line${RST}
"
  expect_stderr $'a warning\n/bin/sh: 1: nosuchcommand: not found\nUnknown format code:  bleu\n'
  expect_both "  [${RST}a warning
oUwUt${RST}
/bin/sh: 1: nosuchcommand: not found
  ${RST}
  Unknown format code:  bleu
woUwUtew${RST}
  second line${RST}
"
  # The manual's examples with the real git and fortune, from inside a working tree and from outside one.
  mkdir -p "$HOMEDIR/bin"
  printf '#!/bin/sh\ngrep -c \047^\\[ \\]\047 ~/todo.txt\n' >"$HOMEDIR/bin/todo-count"
  chmod +x "$HOMEDIR/bin/todo-count"
  printf '[ ] mend the fence\n[x] feed the cat\n[ ] write the rows\n' >"$HOMEDIR/todo.txt"
  git init -q -b feature/rows "$T/repo"
  fs_env PATH="$STUBS:/usr/bin:/bin:/usr/games"
  fs_conf $'print white branch:   \nrunln blue git branch --show-current 2>/dev/null\nrunln italic|nouwu fortune -s\nprint white to do:    \nrunln red ~/bin/todo-count'
  for where in "$T/repo" /; do
    fs_in_root /bin/sh -c 'cd "$0" && exec "$@"' "$where" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --noascii \
      </dev/null >"$T/stdout" 2>"$T/stderr"
    RC=$? OUT=$T/stdout ERR=$T/stderr
    branch=
    [ "$where" = / ] || branch=featUwUwe/wows
    expect_rc 0
    expect_stderr ''
    expect_true "the branch row from $where" test "$(sed -n 1p "$OUT")" = "  ${WHITE}bwanch:   ${RST}${BLUE}${branch}${RST}"
    expect_true "the to-do row" test "$(tail -n 1 "$OUT")" = "  ${WHITE}to do:    ${RST}${RED}2${RST}"
    fortune=$(sed '1d;$d' "$OUT")
    expect_true "the fortune, a row a line, each italic: $fortune" \
      test -n "$fortune" -a -z "$(grep -v "^  ${ESC}\[3m.*${ESC}\[0m\$" <<<"$fortune")"
    expect_true "the fortune's tabs widened" test -z "$(grep -P '\t' <<<"$fortune")"
  done
  fs_env PATH="$STUBS"

  # Standard input is the null device, whatever the run's is.
  fs_conf $'runln * read line; echo "[$line] $?"'
  fs_exec --noascii --nouwu <<<"typed" >"$T/stdout" 2>"$T/stderr"
  OUT=$T/stdout
  expect_stdout "  [] 1${RST}"$'\n'
  # One write for each statement, the command's rows together, once it has ended (the program's own writes: its
  # children are not traced).
  fs_conf $'print * a\nrunln * lines\nprintln * b'
  fs_in_root /usr/bin/strace -qq -e trace=write -e signal=none -o "$T/writes" /usr/bin/env -i "${FS_ENV[@]}" \
    "$BIN" --noascii >/dev/null 2>&1
  writes=$(grep -c '^write(1,' "$T/writes")
  expect_true "three statements, three writes to standard output ($writes)" test "$writes" = 3
  fs_end
  ;;

limits)
  fs_begin command-output-limits
  conf
  fs_colors "$DEFAULT_COLORS"
  # 100 KiB in lines of 1024 bytes: the first 64 KiB are shown, exactly 64 lines, and the line that says so.
  script big 'line=$(/usr/bin/head -c 1023 /dev/zero | /usr/bin/tr "\0" x); i=0; while [ $i -lt 100 ]; do echo "$line"; i=$((i + 1)); done'
  script endless 'exec /usr/bin/yes'
  fs_conf $'runln nouwu big\nprintln * after\nrunln * endless\nrunln * echo last'
  fs_timed --noascii
  line=$(printf '%*s' 1023 '' | tr ' ' x)
  {
    for ((i = 0; i < 64; i++)); do printf '  %s%s\n' "$line" "$RST"; done
    printf '  aftew%s\n' "$RST"
    for ((i = 0; i < 32768; i++)); do printf '  y%s\n' "$RST"; done
    printf '  last%s\n' "$RST"
  } >"$T/expected.out"
  expect_rc 0
  expect_same stdout "$OUT" "$T/expected.out"
  expect_stderr "$CONF:1: the command was stopped at 64 KiB of output, the most that is shown
$CONF:3: the command was stopped at 64 KiB of output, the most that is shown
"
  expect_true "an endless writer costs little ($MS ms)" test "$MS" -lt 3000
  # Exactly 64 KiB is all of it: nothing to say.
  script exact '/usr/bin/head -c 65535 /dev/zero | /usr/bin/tr "\0" z; echo'
  fs_conf 'runln nouwu exact'
  fs_run_once --noascii
  expect_true "64 KiB exactly are shown whole" test "$(wc -c <"$OUT")" = $((2 + 65535 + ${#RST} + 1))
  expect_stderr ''
  fs_end
  ;;

slow)
  fs_begin commands-share-the-limit
  conf
  # Three commands of a quarter of the limit each, then one that prints and would take half of it more but has a
  # quarter left: each is well within the limit, yet it is stopped at the limit in all, its output shown, and the
  # commands after it are not started; the rest of the display is shown.
  fs_colors "$DEFAULT_COLORS"
  quarter=$(seconds $((limit / 4))) half=$(seconds $((limit / 2)))
  fs_conf "print * a: 
runln * sleep $quarter; echo one
runln * sleep $quarter; echo two
runln * sleep $quarter; echo three
runln * printf partial; sleep $half; echo four
runln * : >\"$T/started\"; echo five
println * end"
  script sleep 'exec /bin/sleep "$@"'
  fs_timed --noascii --nouwu
  echo "four slow commands: $MS ms"
  expect_rc 0
  expect_stdout "  a: ${RST}one${RST}
  two${RST}
  three${RST}
  partial${RST}
  
  end${RST}
"
  expect_stderr "$CONF:5: the command was stopped at $limit_text, the time all the commands of the layout have together; the commands after it are not run
"
  expect_true "the run takes the $limit ms and no more, within $((limit + 1000)) ms ($MS ms)" \
    test "$MS" -ge $((limit - 100)) -a "$MS" -lt $((limit + 1000))
  expect_true "the command after the limit is not started" test ! -e "$T/started"
  fs_end
  ;;

stuck)
  fs_begin command-past-the-limit
  conf
  # A command that never ends, leaving a child in its group and a daemon in a session of its own: at the limit its
  # group is ended, and once the run is over nothing of it runs.
  fs_colors "$DEFAULT_COLORS"
  mark=$((900000 + RANDOM))
  script stuck "/bin/sleep $mark.1 &
echo \$! >\"$T/child.pid\"
/usr/bin/setsid -f /bin/sh -c 'echo \$\$ >\"$T/daemon.new\"; /bin/mv \"$T/daemon.new\" \"$T/daemon.pid\"; exec /bin/sleep $mark.2' </dev/null >/dev/null 2>&1
while [ ! -s \"$T/daemon.pid\" ]; do /bin/sleep 0.01; done
echo \$\$ >\"$T/stuck.pid\"
echo waiting
exec /bin/sleep $mark.3"
  fs_conf $'runln * stuck\nprintln * end'
  fs_timed --noascii --nouwu
  echo "a stuck command: $MS ms"
  expect_rc 0
  expect_stdout "  waiting${RST}
  end${RST}
"
  expect_stderr "$CONF:1: the command was stopped at $limit_text, the time all the commands of the layout have together; the commands after it are not run
"
  expect_true "the run ends at the $limit ms, within $((limit + 1000)) ms ($MS ms)" \
    test "$MS" -ge $((limit - 100)) -a "$MS" -lt $((limit + 1000))
  expect_true "the stuck command is ended" gone "$T/stuck.pid"
  expect_true "the child it left in its group is ended" gone "$T/child.pid"
  expect_true "the daemon it left in a session of its own is ended" gone "$T/daemon.pid"
  left=$(pgrep -a -f "sleep $mark" || true)
  expect_true "no process of the command is left (pgrep: ${left:-none})" test -z "$left"
  # A command that ends at once, its child holding the output: the row is there at once, the child gone.
  script quick "/bin/sleep $mark.4 &
echo \$! >\"$T/quick.pid\"
echo quick"
  fs_conf 'runln * quick'
  fs_timed --noascii --nouwu
  expect_stdout "  quick${RST}"$'\n'
  expect_true "a child left holding the output does not hold the run ($MS ms)" test "$MS" -lt 2000
  expect_true "the child it left is ended" gone "$T/quick.pid"
  left=$(pgrep -a -f "sleep $mark" || true)
  expect_true "no process of the command is left (pgrep: ${left:-none})" test -z "$left"
  # SIGTERM while a command runs: it is passed on, and the command ends with the run. The installed program, so
  # that the signal surely comes before the limit.
  installed=${FLUFFYSCAN_INSTALLED_BIN:?set FLUFFYSCAN_INSTALLED_BIN to the installed program}
  fs_conf 'runln * stuck'
  rm -f "$T/stuck.pid" "$T/child.pid" "$T/daemon.pid"
  "${FS_NS[@]}" "$T" /bin/bash "$HERE/ns-exec.sh" "$T" "$installed" /usr/bin/env -i "${FS_ENV[@]}" "$installed" \
    </dev/null >"$T/stdout" 2>"$T/stderr" &
  run=$!
  for ((i = 0; i < 600; i++)); do [ -s "$T/stuck.pid" ] && break; sleep 0.05; done
  kill -TERM "$run"
  wait "$run"
  RC=$?
  expect_rc 143
  expect_true "the command ends with the run" gone "$T/stuck.pid"
  expect_true "its child ends with the run" gone "$T/child.pid"
  expect_true "its daemon ends with the run" gone "$T/daemon.pid"
  left=$(pgrep -a -f "sleep $mark" || true)
  expect_true "no process of the command is left after SIGTERM (pgrep: ${left:-none})" test -z "$left"
  fs_end
  ;;

safety)
  fs_begin layout-writable-by-others
  conf
  # The run is root here. Group-writable is allowed for root's private group (gid 0, no other member), not for
  # staff (ann is in it too).
  fs_colors "$DEFAULT_COLORS"
  fs_rootfile /etc/passwd $'root:x:0:0:root:/root:/bin/sh\nann:x:1000:1000:Ann:/home/ann:/bin/sh\n'
  fs_rootfile /etc/group $'root:x:0:\nstaff:x:50:ann,root\nann:x:1000:\n'
  fs_conf $'print * [\nrunln * echo ran\nprintln * ]'
  chmod 755 "$HOMEDIR" "$HOMEDIR/.config" "$(confdir)"
  chmod 644 "$CONF"
  shown="  [${RST}ran${RST}
  ]${RST}
"
  refused="  [${RST}
  ]${RST}
"
  # WHAT|CHANGE|UNDO|WHY: WHY empty when the commands run.
  cases=(
    "the layout as made|:|:|"
    "the layout writable by every user|chmod o+w $CONF|chmod o-w $CONF|$CONF is writable by every user"
    "a folder above it writable by every user|chmod o+w $HOMEDIR/.config|chmod o-w $HOMEDIR/.config|$HOMEDIR/.config is writable by every user"
    "HOME writable by every user|chmod 1777 $HOMEDIR|chmod 755 $HOMEDIR|$HOMEDIR is writable by every user"
    "the layout owned by another user|chown 4321 $CONF|chown 0 $CONF|$CONF belongs to another user (uid 4321)"
    "its folder owned by another user|chown 4321 $(confdir)|chown 0 $(confdir)|$(confdir) belongs to another user (uid 4321)"
    "writable by the user's private group|chgrp 0 $CONF && chmod g+w $CONF|chmod g-w $CONF|"
    "a folder writable by the user's private group|chgrp 0 $HOMEDIR/.config && chmod g+w $HOMEDIR/.config|chmod g-w $HOMEDIR/.config|"
    "writable by another group|chgrp 50 $CONF && chmod g+w $CONF|chmod g-w $CONF && chgrp 0 $CONF|$CONF is writable by its group (gid 50), which is not the user's own"
  )
  for c in "${cases[@]}"; do
    IFS='|' read -r what change undo why <<<"$c"
    echo "case: $what"
    if ! eval "$change"; then
      fs_fail "$what: could not set the fixture up ($change)"
      continue
    fi
    fs_run --noascii --nouwu
    expect_rc 0
    if [ -z "$why" ]; then
      expect_stdout "$shown"
      expect_stderr ''
    else
      expect_stdout "$refused"
      expect_stderr "the commands of $CONF are not run: $why"$'\n'
      expect_both "  [${RST}the commands of $CONF are not run: $why"$'\n'"
  ]${RST}
"
    fi
    eval "$undo"
  done
  # --check says so too, as a note: the layout is not wrong for it.
  chmod o+w "$(confdir)"
  fs_run_once --check
  expect_rc 0
  expect_stderr "the commands of $CONF are not run: $(confdir) is writable by every user"$'\n'
  chmod o-w "$(confdir)"
  # The same group without a group file to say who is in it: refused.
  fs_nofix /etc/group
  chgrp 0 "$CONF" && chmod g+w "$CONF"
  fs_run_once --noascii --nouwu
  expect_stdout "$refused"
  expect_stderr "the commands of $CONF are not run: $CONF is writable by its group (gid 0), which is not the user's own"$'\n'
  chmod g-w "$CONF"
  # A layout linked from a folder of dotfiles that others may write: refused, as that folder decides.
  mkdir -p "$T/dots" && chmod 777 "$T/dots" && mv "$CONF" "$T/dots/conf" && ln -s "$T/dots/conf" "$CONF"
  fs_run_once --noascii --nouwu
  expect_stdout "$refused"
  expect_stderr "the commands of $CONF are not run: $T/dots is writable by every user"$'\n'
  chmod 755 "$T/dots"
  fs_run_once --noascii --nouwu
  expect_stdout "$shown"
  fs_end
  ;;

check)
  fs_begin check-commands
  conf
  # --check knows run and runln, checks their format, and names a first word that is not there with the name
  # probably meant, which does not make the layout wrong.
  fs_colors "$DEFAULT_COLORS"
  fs_stub git ''
  fs_stub fortune ''
  mkdir -p "$HOMEDIR/bin" && printf '#!/bin/sh\necho 12\n' >"$HOMEDIR/bin/weather" && chmod +x "$HOMEDIR/bin/weather"
  fs_conf $'runln blue git branch --show-current\nrunln * LC_ALL=C fortune -s\nrunln * ~/bin/weather\nrunln * gti status\nrun * if true; then echo y; fi\nrunln * forturne\nrunln * ~/bin/wether'
  fs_run_once --check
  expect_rc 0
  expect_stdout "no problems in $(confdir)/colors and $CONF"$'\n'
  expect_stderr "$CONF:4: command \"gti\" is not on PATH, nor a keyword or built-in of the shell: did you mean git?
$CONF:6: command \"forturne\" is not on PATH, nor a keyword or built-in of the shell: did you mean fortune?
$CONF:7: command \"~/bin/wether\" is not a file that can be run
"
  # With a real problem the status is 1, the notes after the problems.
  fs_conf $'runln bleu git status\nrum * gti\nrunln * gti'
  fs_run_once --check
  expect_rc 1
  expect_stderr "$CONF:1: unknown format token \"bleu\": did you mean blue?
$CONF:2: unknown action \"rum\": did you mean run?
$CONF:3: command \"gti\" is not on PATH, nor a keyword or built-in of the shell: did you mean git?
"
  # --json reads no layout and runs none of its commands.
  fs_conf "runln * : >\"$T/ran\""
  fs_run_once --json
  expect_rc 0
  expect_true "--json runs no command of the layout" test ! -e "$T/ran"
  fs_end
  ;;
*) fs_fail "no such part: $variant" ;;
esac
