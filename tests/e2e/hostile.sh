# Helpers shared by the hostile_*.sh cases, sourced after harness.sh: a snapshot of every file under HOME,
# expected outputs that may hold zero bytes (which shell variables cannot), and runs with standard output on
# something other than a file or with a cap on its address space.

# fs_snapshot: records every file under HOME with its hash; expect_home_unchanged compares against it, so a
# file changed, removed or added under HOME fails the check.
fs_snapshot() { home_hashes >"$T/home.before"; }
home_hashes() {
  if [ -d "$HOMEDIR" ]; then
    (cd "$HOMEDIR" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
  else
    sha256sum "$HOMEDIR"
  fi
}
expect_home_unchanged() {
  FS_CHECKS=$((FS_CHECKS + 1))
  home_hashes >"$T/home.after"
  if ! cmp -s "$T/home.before" "$T/home.after"; then
    fs_fail "files under HOME changed:"
    diff "$T/home.before" "$T/home.after" | sed 's/^/  /'
  fi
}

# expect_same WHAT FILE EXPECTED_FILE: byte-for-byte comparison with a file built by the case.
expect_same() {
  FS_CHECKS=$((FS_CHECKS + 1))
  if ! cmp -s "$3" "$2"; then
    fs_fail "$1 differs: $(cmp "$3" "$2" 2>&1 | head -1) (expected $(stat -c %s "$3") bytes, got $(stat -c %s "$2"))"
    cmp -l "$3" "$2" 2>/dev/null | head -5 | sed 's/^/  offset, expected, got (octal): /'
  fi
}

# cat_rows FROM: the cat's logo rows from FROM on, each alone on its row, as CutePrintEnd prints them.
cat_rows() {
  local i
  for ((i = $1; i < ${#CAT_ROWS[@]}; i++)); do printf '%s\n' "$(cell "$i")"; done
}

# fs_run_out TARGET [ERRTARGET]: one run without arguments, with standard output on TARGET and standard error on
# ERRTARGET (default: the file $ERR). Each is a path such as /dev/full, "closed" for no descriptor at all,
# or "pipe" for a pipe whose reader has already gone. FS_SIGNAL may hold an option of env(1) such as
# --default-signal=PIPE, applied just before the program starts; FS_LIMIT may hold a cap on the program's
# address space in bytes. $ERR and $RC as fs_run.
fs_run_out() {
  local target=$1 errtarget=${2:-$T/stderr}
  ERR=$T/stderr OUT= BOTH=
  : >"$ERR"
  (
    redirect() {
      case $2 in
        closed) eval "exec $1>&-" ;;
        pipe)
          exec {fd}> >(exit 0)
          wait $!
          eval "exec $1>&$fd {fd}>&-"
          ;;
        *) eval "exec $1>\"\$2\"" ;;
      esac
    }
    redirect 1 "$target" && redirect 2 "$errtarget" &&
      fs_in_root ${FS_LIMIT:+/usr/bin/prlimit --as="$FS_LIMIT"} /usr/bin/env ${FS_SIGNAL:+"$FS_SIGNAL"} -i \
        "${FS_ENV[@]}" "$BIN" </dev/null
  )
  RC=$?
  return 0
}

# sanitized: the binary under test carries a sanitizer runtime, whose shadow memory no address-space cap allows.
sanitized() { grep -q __asan_init "$BIN"; }

now_ms() { date +%s%3N; }
# fs_timed ARGS...: fs_run_once, with the run's wall-clock time in $MS.
fs_timed() {
  local start
  start=$(now_ms)
  fs_run_once "$@"
  MS=$(($(now_ms) - start))
}
# gone PIDFILE: the process whose id PIDFILE holds has ended (waiting a moment for its zombie to be reaped); one
# still there is killed, not to be left to the next case.
gone() {
  local i pid
  pid=$(cat "$1") || return 1
  [ -n "$pid" ] || return 1
  for ((i = 0; i < 200; i++)); do
    case $(ps -o stat= -p "$pid" 2>/dev/null | cut -c1) in '' | Z) return 0 ;; esac
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null
  return 1
}
