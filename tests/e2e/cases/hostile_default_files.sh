# Default files against bad luck: runs killed while making one, a file system without unnamed files, another
# run making the file first, ten first runs at once, and a read-only HOME. Every run ends with status 0, and a
# default file is either absent or whole.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

# run_killed_at SYSCALL: one run through strace, killed by SIGKILL when it first makes that system call; the
# program's standard error in $T/stderr.
run_killed_at() {
  fs_in_root /usr/bin/strace -f -o /dev/null -e "inject=$1:signal=SIGKILL" /usr/bin/env -i "${FS_ENV[@]}" \
    ASAN_OPTIONS=detect_leaks=0 /bin/sh -c 'exec "$@" 2>"$0"' "$T/stderr" "$BIN" </dev/null >"$T/stdout" 2>/dev/null
}
# only_in_confdir NAME...: the configuration folder holds exactly these files, no temporary one besides.
only_in_confdir() { [ "$(cd "$(confdir)" && ls -A | paste -sd ' ')" = "$*" ]; }

fs_begin atomic-default-files
# Killed while writing, flushing or linking the new colour table, then the layout file: nothing is left of it.
for step in write fsync linkat; do
  rm -rf "$HOMEDIR/.config"
  run_killed_at "$step"
  expect_true "killed at $step: no colour table, no temporary file" only_in_confdir
  expect_file "killed at $step: nothing said" "$T/stderr" ''
done
fs_run_once
expect_file "the next run makes the whole colour table" "$(confdir)/colors" "$DEFAULT_COLORS"
for step in write fsync linkat; do
  run_killed_at "$step"
  expect_true "killed at $step: no layout file, no temporary file" only_in_confdir colors
done
fs_run_once
expect_file "the next run makes the whole layout file" "$(confdir)/conf" "$DEFAULT_LAYOUT"
# A file system without unnamed files: a named temporary file, linked and removed.
rm -rf "$HOMEDIR/.config" && mkdir -p "$(confdir)"
fs_in_root /usr/bin/strace -f -o /dev/null -P "$(confdir)" -e inject=openat:error=EOPNOTSUPP \
  /usr/bin/env -i "${FS_ENV[@]}" ASAN_OPTIONS=detect_leaks=0 "$BIN" </dev/null >"$T/stdout" 2>"$T/stderr"
expect_file "stderr, through a named temporary file" "$T/stderr" \
  "color was not found. a default config file has been generated in '~/.config/fluffyscan/colors'. rerun the program"$'\n'
expect_file "colour table through a named temporary file" "$(confdir)/colors" "$DEFAULT_COLORS"
expect_true "no temporary file left" only_in_confdir colors
# Another run makes the colour table while this one is about to link its own: this one takes that file, says
# nothing, and goes on with the display.
rm -f "$(confdir)/colors"
fs_conf $'println red x'
fs_in_root /usr/bin/strace -f -o /dev/null -e inject=linkat:delay_enter=3000000 \
  /usr/bin/env -i "${FS_ENV[@]}" ASAN_OPTIONS=detect_leaks=0 "$BIN" --noascii </dev/null >"$T/stdout" 2>"$T/stderr" &
sleep 1
printf 'red 1 2 3' >"$(confdir)/colors.other" && mv "$(confdir)/colors.other" "$(confdir)/colors"
wait $!
expect_file "stdout after losing the race" "$T/stdout" "  $(sgr 1 2 3)x${RST}"$'\n'
expect_file "stderr after losing the race" "$T/stderr" ''
expect_file "the other run's colour table" "$(confdir)/colors" 'red 1 2 3'
fs_end

fs_begin ten-first-runs-at-once
logo_only=$(cat_rows 0)$'\n'
# All ten wait at a FIFO and start together once every one is ready.
mkfifo "$T/start"
exec {gate}<>"$T/start"
for i in 0 1 2 3 4 5 6 7 8 9; do
  fs_in_root /usr/bin/timeout 60 /bin/bash -c ': >"$1.ready.$2" && read -r _ <"$1" ; shift 2 && exec "$@"' gate \
    "$T/start" "$i" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" </dev/null >"$T/out.$i" 2>"$T/err.$i" {gate}>&- &
done
for ((n = 0; n < 600 && $(ls "$T" | grep -c '^start\.ready\.') < 10; n++)); do sleep 0.05; done
sleep 0.2
exec {gate}>&-
wait
colour_made=0 layout_made=0
for i in 0 1 2 3 4 5 6 7 8 9; do
  grep -q "^color was not found" "$T/err.$i" && colour_made=$((colour_made + 1))
  grep -q "^config was not found" "$T/err.$i" && layout_made=$((layout_made + 1))
done
expect_true "no run reports a failure" test -z "$(cat "$T"/err.* | grep 'could not')"
expect_true "one run made the colour table ($colour_made)" test "$colour_made" = 1
expect_true "one run made the layout file ($layout_made)" test "$layout_made" = 1
expect_file "the colour table" "$(confdir)/colors" "$DEFAULT_COLORS"
expect_file "the layout file" "$(confdir)/conf" "$DEFAULT_LAYOUT"
expect_true "no temporary file left" only_in_confdir colors conf
# Every other run showed the whole display, as an eleventh run does now.
fs_run_once
for i in 0 1 2 3 4 5 6 7 8 9; do
  expect_true "run $i printed one of the three first-run displays" \
    eval 'cmp -s "$T/out.$i" "$OUT" || [ "$(cat "$T/out.$i")"$'"'\n'"' = "$logo_only" ] || [ ! -s "$T/out.$i" ]'
done
fs_end

fs_begin read-only-home
# run_read_only_home ARGS...: one run with HOME bind-mounted read-only in the run's namespace.
run_read_only_home() {
  fs_in_root /bin/bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' ro "$HOMEDIR" \
    /usr/bin/env -i "${FS_ENV[@]}" "$BIN" "$@" </dev/null >"$T/stdout" 2>"$T/stderr"
  RC=$? OUT=$T/stdout ERR=$T/stderr
}
run_read_only_home
expect_rc 0
expect_stdout ''
expect_stderr "could not create the default config file: mkdir $HOMEDIR/.config: Read-only file system"$'\n'
expect_true "nothing was made" test ! -e "$HOMEDIR/.config"
# With the folders there, the step that fails is making the file itself.
mkdir -p "$(confdir)"
run_read_only_home
expect_stderr "could not create the default config file: open $(confdir)/colors: Read-only file system"$'\n'
fs_colors "$DEFAULT_COLORS"
run_read_only_home
expect_stdout "$(cat_rows 0)"$'\n'
expect_stderr "could not create the default config file: open $(confdir)/conf: Read-only file system"$'\n'
fs_end
