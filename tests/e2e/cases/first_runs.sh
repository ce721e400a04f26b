# A fresh home: the colour table is created and the run ends; then the layout file is created and only the
# logo column shows; then the full display. Also a home without ~/.config at all, and HOME unset.
. "$(dirname "$0")/../harness.sh"

logo_only() {
  local i s=
  for i in 0 1 2 3 4 5 6 7; do s+="$(cell $i)"$'\n'; done
  printf '%s' "$s"
}

# No ~/.config at all: every missing level is created.
fs_begin fresh-home
fs_run_once
expect_rc 0
expect_stdout ''
expect_stderr "color was not found. a default config file has been generated in '~/.config/fluffyscan/colors'. rerun the program"$'\n'
expect_file "created colour table" "$(confdir)/colors" "$DEFAULT_COLORS"
expect_true "no layout file yet" test ! -e "$(confdir)/conf"
fs_run_once
expect_rc 0
expect_stdout "$(logo_only)"$'\n'
expect_stderr "config was not found. a default config file has been generated in '~/.config/fluffyscan/conf'"$'\n'
expect_file "created layout file" "$(confdir)/conf" "$DEFAULT_LAYOUT"
expect_true "layout file is 344 bytes" test "$(stat -c %s "$(confdir)/conf")" = 344
fs_run
expect_rc 0
# The created table defines the magenta of the default layout, so the first display reports nothing.
expect_stderr ''
expect_true "third run shows the summary, the user name in magenta" grep -qF "$(cell 1)${MAGENTA}ann${RST}" "$OUT"
expect_file "colour table untouched" "$(confdir)/colors" "$DEFAULT_COLORS"
expect_file "layout file untouched" "$(confdir)/conf" "$DEFAULT_LAYOUT"

# Both default files end in a line feed, so a line added with echo >> is a line of its own: the colour is
# defined, the row is shown, and the last default line (the memory total, magenta) keeps working.
cp "$OUT" "$T/before"
echo "orange 255 165 0" >>"$(confdir)/colors"
echo "println orange|nouwu All systems go." >>"$(confdir)/conf"
fs_run
expect_rc 0
expect_stderr ''
expect_true "the rows before the appended one are unchanged" cmp -s <(head -n 7 "$T/before") <(head -n 7 "$OUT")
expect_true "the appended row in orange" grep -qxF "$(cell 7)$(sgr 255 165 0)All systems go.$RST" "$OUT"

# HOME unset: both files live under /.config/fluffyscan of the run's root.
fs_unenv HOME
fs_run_once
expect_rc 0
expect_file "colour table under /.config" "$T/.root/.config/fluffyscan/colors" "$DEFAULT_COLORS"
fs_run_once
expect_stdout "$(logo_only)"$'\n'
expect_file "layout file under /.config" "$T/.root/.config/fluffyscan/conf" "$DEFAULT_LAYOUT"

# A colour table but no layout file, in a home whose configuration directory cannot take one.
fs_env HOME="$HOMEDIR"
rm -f "$(confdir)/conf"
chmod 555 "$(confdir)"
if [ "$(id -u)" != 0 ]; then
  fs_run_once
  expect_stderr "could not create the default config file: open $(confdir)/conf: Permission denied"$'\n'
  expect_stdout "$(logo_only)"$'\n'
fi
chmod 755 "$(confdir)"
fs_end

# The default file is created but cannot be written (a file size limit of 0): the line names the write, and
# no empty colour table is left behind for the next run to take as the user's. Both outputs go through
# pipes, which the limit does not touch.
fs_begin unwritable-default
{
  fs_in_root /bin/bash -c 'ulimit -f 0 && exec "$@"' limit /usr/bin/env --ignore-signal=XFSZ -i "${FS_ENV[@]}" "$BIN" </dev/null 2>&1 1>&3 3>&- | cat >"$T/stderr"
  echo "${PIPESTATUS[0]}" >"$T/rc"
} 3>&1 | cat >"$T/stdout"
RC=$(cat "$T/rc") OUT=$T/stdout ERR=$T/stderr
expect_rc 0
expect_stdout ''
expect_stderr "could not create the default config file: write $(confdir)/colors: File too large"$'\n'
expect_true "no half-written colour table" test ! -e "$(confdir)/colors"
expect_true "the directories were made" test -d "$(confdir)"
fs_end
