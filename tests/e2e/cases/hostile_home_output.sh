# HOME unset, empty or a regular file; standard output on a full device, on a pipe nobody reads and closed.
# Status 0, exactly the diagnostics the rules give, and HOME untouched.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

fs_begin hostile-home
# The configuration under the run's root serves when HOME is unset or empty; the one in HOME is not read.
fs_colors "$DEFAULT_COLORS"
fs_conf 'println * from home'
fs_rootfile /.config/fluffyscan/colors "$DEFAULT_COLORS"
fs_rootfile /.config/fluffyscan/conf 'println red from root'
fs_snapshot
for how in unset empty; do
  if [ $how = unset ]; then fs_unenv HOME; else fs_env HOME=; fi
  fs_run
  FS_NAME="hostile-home: HOME $how"
  expect_rc 0
  expect_stdout "$(cell 0)${RED}fwom woot${RST}
$(cat_rows 1)
"
  expect_stderr ''
  expect_file "root colour table untouched" "$T/.root/.config/fluffyscan/colors" "$DEFAULT_COLORS"
  expect_file "root layout file untouched" "$T/.root/.config/fluffyscan/conf" 'println red from root'
  expect_home_unchanged
done
FS_NAME=hostile-home
fs_end

fs_begin hostile-home-file
# HOME is a regular file: nothing can be created under it, the run says so, and the file keeps its bytes.
printf 'not a directory\000\n' >"$T/homefile"
HOMEDIR=$T/homefile
fs_env HOME="$HOMEDIR"
fs_snapshot
fs_run
expect_rc 0
expect_stdout ''
expect_stderr "could not create the default config file: open $HOMEDIR/.config/fluffyscan/colors: Not a directory"$'\n'
expect_home_unchanged
expect_true "HOME is still a regular file" test -f "$HOMEDIR"
fs_end

fs_begin hostile-stdout
# A table without magenta, so the default layout has a diagnostic to report.
fs_colors "$FOUR_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_snapshot
# A full device: every write fails, the run goes on to its end, and the one diagnostic still appears.
fs_run_out /dev/full
expect_rc 0
expect_stderr $'Unknown format code:  magenta\n'
expect_home_unchanged
# A pipe whose reader is gone: the first write fails with EPIPE, and that ends the run with status 0, before
# the statement that would report magenta, whether SIGPIPE came in with its default disposition or ignored.
for sig in --default-signal=PIPE --ignore-signal=PIPE; do
  FS_SIGNAL=$sig fs_run_out pipe
  expect_rc 0
  expect_stderr ''
  expect_home_unchanged
done
# No standard output at all: files the run opens take descriptor 1, and none of them may receive the display.
fs_run_out closed
expect_rc 0
expect_stderr $'Unknown format code:  magenta\n'
expect_home_unchanged
# The same with a first run that creates the layout file while descriptor 1 is free: it holds the default
# layout, not display text.
rm "$(confdir)/conf"
fs_snapshot
fs_run_out closed
expect_rc 0
expect_stderr "config was not found. a default config file has been generated in '~/.config/fluffyscan/conf'"$'\n'
expect_file "created layout file" "$(confdir)/conf" "$DEFAULT_LAYOUT"
fs_end

fs_begin closed-pipe-ends-the-run
# The reader leaves after 10 bytes (head -c 10) of a display of 300 GPU rows, each running a 10 ms lspci: the
# run ends at the first write that meets the closed pipe, with status 0 and no message, instead of running
# every statement for nobody (300 lspci runs, about 4 s).
fs_colors "$DEFAULT_COLORS"
fs_conf "$(for ((i = 0; i < 300; i++)); do echo 'infoln * GPU'; done)"
cat >"$STUBS/lspci" <<EOF
#!/bin/sh
echo x >>"$T/lspci.runs"
/bin/sleep 0.01
echo '00:02.0 VGA compatible controller: Example Graphics 7 (rev 0c)'
EOF
chmod +x "$STUBS/lspci"
start=$(date +%s%3N)
fs_exec --noascii </dev/null 2>"$T/stderr" | head -c 10 >"$T/stdout"
RC=${PIPESTATUS[0]}
MS=$(($(date +%s%3N) - start))
RUNS=$(wc -l <"$T/lspci.runs")
echo "head -c 10 of 300 GPU rows: $RUNS lspci runs, $MS ms"
expect_rc 0
ERR=$T/stderr OUT=$T/stdout
expect_stderr ''
expect_stdout "  Example "
expect_true "the run ends soon after the reader left ($RUNS of 300 lspci runs)" test "$RUNS" -lt 100
fs_end

fs_begin hostile-stderr
fs_colors "$FOUR_COLORS"
fs_conf $'println red x\nprintln magenta y'
fs_snapshot
shown="$(cell 0)${RED}x${RST}
$(cell 1)y${RST}
$(cat_rows 2)
"
# The diagnostic is lost on a full or missing standard error; the display is not.
for errtarget in /dev/full closed pipe; do
  FS_SIGNAL=--ignore-signal=PIPE fs_run_out "$T/stdout" "$errtarget"
  FS_NAME="hostile-stderr: $errtarget"
  expect_rc 0
  expect_file stdout "$T/stdout" "$shown"
  expect_home_unchanged
done
FS_NAME=hostile-stderr
# Without standard error, the colour table created on a first run takes descriptor 2 while it is written:
# it must hold the default table and not the message that follows.
rm "$(confdir)/colors"
fs_snapshot
fs_run_out "$T/stdout" closed
expect_rc 0
expect_file stdout "$T/stdout" ''
expect_file "created colour table" "$(confdir)/colors" "$DEFAULT_COLORS"
fs_end

# ~/.config a loop of symbolic links, or a folder the user may not search: whether the files are there cannot be
# told, and the run says why, as when they cannot be made, instead of showing an empty display without a word.
fs_begin hostile-config-unanswerable
ln -s .config "$HOMEDIR/.config"
fs_snapshot
fs_run
expect_rc 0
expect_stdout ''
expect_stderr "could not read the config file: stat $(confdir)/colors: Too many levels of symbolic links"$'\n'
expect_true "the loop is left as it was" test "$(readlink "$HOMEDIR/.config")" = .config
rm "$HOMEDIR/.config"
# A colour table, then a layout file that sits behind a loop: the colours are read, and the display is the
# logo alone, as when the layout file cannot be made.
fs_colors "$DEFAULT_COLORS"
mv "$(confdir)" "$HOMEDIR/real"
mkdir -p "$(confdir)" && mv "$HOMEDIR/real/colors" "$(confdir)/colors" && rmdir "$HOMEDIR/real"
fs_env HOME="$HOMEDIR"
ln -s loop "$(confdir)/loop" && ln -s loop/conf "$(confdir)/conf"
fs_run
expect_stdout "$(cat_rows 0)"$'\n'
expect_stderr "could not read the config file: stat $(confdir)/conf: Too many levels of symbolic links"$'\n'
# A folder that may not be searched, for a user who is not root (root may search any).
rm -f "$(confdir)/conf" "$(confdir)/loop"
fs_conf $'println * x'
chmod 755 "$T" "$HOMEDIR" && chmod 700 "$HOMEDIR/.config" && chown -R 65534:65534 "$(confdir)"
fs_in_root /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/env -i "${FS_ENV[@]}" "$BIN" \
  </dev/null >"$T/stdout" 2>"$T/stderr"
RC=$? OUT=$T/stdout ERR=$T/stderr
expect_rc 0
expect_stdout ''
expect_stderr "could not read the config file: stat $(confdir)/colors: Permission denied"$'\n'
chmod -R u+rwx "$HOMEDIR"
fs_end
