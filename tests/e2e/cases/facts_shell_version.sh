# shellVersion with the real shells as $SHELL in the run's own root (bash, zsh, fish; dash, also as /bin/sh),
# against what `$SHELL --version` says there; the shell asked once a run, and not at all by a layout without the
# keyword; a shell that does not answer is ended at the time limit (the test build's, 1 s).
. "$(dirname "$0")/../harness.sh"

SHORT=${FLUFFYSCAN_SHORT_BIN:?set FLUFFYSCAN_SHORT_BIN to the test build}
rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }

fs_begin shell-version
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * shellVersion\n'
# reference SHELL: the name and version `SHELL --version` gives, each shell's answer read its own way.
reference() {
  local answer
  answer=$(fs_in_root "$1" --version 2>/dev/null </dev/null | head -n 1)
  case $(basename "$(readlink -f "$1")") in
    bash) sed -n 's/^GNU bash, version \([0-9.]*\)(.*/bash \1/p' <<<"$answer" ;;
    zsh) sed -n 's/^zsh \([^ ]*\) (.*/zsh \1/p' <<<"$answer" ;;
    fish) sed -n 's/^fish, version \(.*\)$/fish \1/p' <<<"$answer" ;;
    dash) [ -z "$answer" ] && echo dash ;;
  esac
}
for shell in /bin/bash /usr/bin/zsh /usr/bin/fish /bin/dash /bin/sh; do
  if [ ! -x "$shell" ]; then
    fs_fail "$shell is not installed (packages bash, zsh, fish, dash)"
    continue
  fi
  want=$(reference "$shell")
  fs_env SHELL="$shell"
  fs_run --noascii --nouwu
  expect_true "$shell: a version to compare ('$want')" [ -n "$want" ]
  expect_stdout "$(rows "$want")"$'\n'
  expect_stderr ''
  fs_exec --json </dev/null >"$T/json"
  expect_true "--json shellVersion for $shell: $(jq -c .shellVersion "$T/json")" [ "$(jq -r .shellVersion "$T/json")" = "$want" ]
done
# Asked once for two rows; not asked without the keyword, nor at all for dash.
# runs LAYOUT: how often the run started $SHELL.
runs() {
  fs_conf "$1"
  fs_in_root /usr/bin/strace -qq -f -e trace=execve -o "$T/execs" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --noascii \
    </dev/null >"$T/stdout" 2>/dev/null
  grep -c "execve(\"$2\"" "$T/execs"
}
fs_env SHELL=/usr/bin/zsh
expect_true "two rows, one run of zsh" [ "$(runs $'infoln * shellVersion\ninfoln * shellVersion\n' /usr/bin/zsh)" = 1 ]
expect_file stdout "$T/stdout" "$(rows "zsh $(zsh --version | cut -d' ' -f2)" "zsh $(zsh --version | cut -d' ' -f2)")"$'\n'
expect_true "no shellVersion, no run of zsh" [ "$(runs $'infoln * shell\n' /usr/bin/zsh)" = 0 ]
fs_env SHELL=/bin/dash
expect_true "dash is not run" [ "$(runs $'infoln * shellVersion\n' /bin/dash)" = 0 ]
# No $SHELL: nothing; a path that is no program: its name.
fs_env SHELL=
fs_run --noascii --nouwu
expect_stdout "$(rows '')"$'\n'
fs_env SHELL=/opt/none/ksh
fs_run --noascii --nouwu
expect_stdout "$(rows ksh)"$'\n'
expect_stderr ''
fs_end

fs_begin shell-version-stuck
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * shellVersion\n'
BIN=$SHORT
printf '#!/bin/sh\nexec /bin/sleep 60\n' >"$STUBS/slowsh"
chmod +x "$STUBS/slowsh"
fs_env SHELL="$STUBS/slowsh"
start=$(date +%s%N)
fs_run_once --noascii --nouwu
ms=$((($(date +%s%N) - start) / 1000000))
echo "a shell that never answers: the run took $ms ms"
expect_stdout "$(rows slowsh)"$'\n'
expect_true "ended at the 1 s limit ($ms ms)" [ "$ms" -lt 5000 ]
expect_rc 0
fs_end
