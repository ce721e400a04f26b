# The runs that end early with status 0: /etc/os-release that cannot be read ends the run before the first
# row, whatever the options; /proc/meminfo that cannot be opened ends it where a memory keyword runs.
. "$(dirname "$0")/../harness.sh"

fs_begin os-release-unreadable
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
MISSING=$'Error: open /etc/os-release: No such file or directory\n'
ISDIR=$'Error: read /etc/os-release: Is a directory\n'
for how in missing directory; do
  if [ $how = missing ]; then
    fs_nofix /etc/os-release
    want=$MISSING
  else
    mkdir "$(fs_fixture /etc/os-release)"
    want=$ISDIR
  fi
  # The id is read even when it is forced or no art is shown.
  # In picture mode the id is wanted before the terminal is asked: nothing but the line, no query, no picture.
  for args in "" --distro=Alpine "--noascii --nouwu" "--usepng --distro=arch" "--usepng --picture=iterm2" \
    --ascii=/x; do
    # shellcheck disable=SC2086
    fs_run $args
    FS_NAME="os-release-unreadable: $how ${args:-(no arguments)}"
    expect_stdout "$want"
    expect_stderr ''
    expect_rc 0
  done
done
FS_NAME=os-release-unreadable
fs_end

fs_begin os-release-and-missing-files
fs_nofix /etc/os-release
# A missing colour table is found first: its message, no display, no os-release error, no picture.
fs_run_once --usepng --picture=iterm2 --distro=arch
expect_stdout ''
expect_stderr "color was not found. a default config file has been generated in '~/.config/fluffyscan/colors'. rerun the program"$'\n'
expect_rc 0
# Then the logo is measured before the layout file is looked for, so the layout file is not created yet.
fs_run_once
expect_stdout "$MISSING"
expect_stderr ''
expect_true "no layout file written" test ! -e "$(confdir)/conf"
fs_end

fs_begin meminfo-missing
fs_colors "$DEFAULT_COLORS"
fs_conf "$DEFAULT_LAYOUT"
fs_nofix /proc/meminfo
fs_run
head="$(cell 0)${GREEN}flUwUffyscan 🔥${RST}"$'\n'"$(cell 1)"
body="${MAGENTA}ann${RST}${BLUE}@${RST}${BLUE}box${RST}"$'\n'
body+="$(cell 2)${WHITE}UwUptime:     ${RST}${RED}3h 25m 45s${RST}"$'\n'
body+="$(cell 3)${WHITE}shell:      ${RST}${BLUE}/bin/zsh${RST}"$'\n'
body+="$(cell 4)${WHITE}distwo:     ${RST}${BLUE}Test LinUwUx 1.0${RST}"$'\n'
body+="$(cell 5)${WHITE}tewminal:   ${RST}${BLUE}xtewm-256colow${RST}"$'\n'
body+="$(cell 6)${WHITE}memowy:     ${RST}"
END=$'open /proc/meminfo: No such file or directory\n'
# The display up to the memory row, then the failure on standard output, and nothing after it.
expect_stdout "$head$body$END"
expect_stderr ''
expect_both "$head$body$END"
expect_rc 0
# The probe runs before its piece begins a row: a first statement leaves only the failure line.
fs_conf $'infoln blue memoryAll\nprintln * never'
fs_run --noascii
expect_stdout "$END"
expect_stderr ''
expect_rc 0
# Nothing after the failure line: no logo rows that no statement used, no picture (which iterm2 sends on a pipe
# too, after the rows), no later statement.
fs_conf $'println * a\ninfoln * memoryAll\nprintln * never'
fs_run --usepng --picture=iterm2 --distro=arch --nouwu
expect_stdout "$(printf '%15s' '')a${RST}"$'\n'"$END"
expect_stderr ''
expect_rc 0
# A layout without memory keywords never opens the file.
fs_conf $'infoln * uptime'
fs_run --noascii --nouwu
expect_stdout "  3h 25m 45s${RST}"$'\n'
fs_end

fs_begin meminfo-directory
fs_colors "$DEFAULT_COLORS"
fs_conf $'info * memoryUsed\nprint * /\ninfoln * memoryAll'
# A directory opens, but the one read fails: no data, so both values are 0 and the run goes on.
fs_nofix /proc/meminfo
mkdir "$(fs_fixture /proc/meminfo)"
fs_run --noascii --nouwu
expect_stdout "  0${RST}/${RST}0${RST}"$'\n'
expect_stderr ''
expect_rc 0
fs_end
