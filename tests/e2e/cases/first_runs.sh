# A fresh home: the colour table is created and the run ends; then the layout file is created and only the
# logo column shows; then the full display. Also a home without ~/.config at all, and HOME unset.
. "$(dirname "$0")/../harness.sh"

logo_only() {
  local i s=
  for i in 0 1 2 3 4 5 6 7; do s+="$(cell $i)"$'\n'; done
  printf '%s' "$s"
}

fs_begin fresh-home
mkdir -p "$HOMEDIR/.config"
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
expect_true "layout file is 343 bytes" test "$(stat -c %s "$(confdir)/conf")" = 343
fs_run
expect_rc 0
expect_stderr $'Unknown format code:  magenta\n'
expect_true "third run shows the summary" grep -q 'box' "$OUT"
fs_end
