# --check: each mistake in the colour table and the layout file on standard error as FILE:LINE: what, with
# the word meant where one is close; one line on standard output when there is none; status 1 or 0; no file
# created and no display, whatever else the command line says.
. "$(dirname "$0")/../harness.sh"

# A fresh home: both files are named as missing, and neither is made.
fs_begin check-fresh-home
fs_run --check
expect_rc 1
expect_stdout ''
expect_stderr "$(confdir)/colors: no such file; the next run creates it with the default content
$(confdir)/conf: no such file; the next run creates it with the default content
"
expect_true "no file or folder created" test -z "$(find "$HOMEDIR" -mindepth 1)"
fs_end

# The default files, as the first two runs make them: nothing to say.
fs_begin check-defaults
fs_run_once
fs_run_once
fs_run --check --json --usepng
expect_rc 0
expect_stderr ''
expect_stdout "no problems in $(confdir)/colors and $(confdir)/conf"$'\n'
expect_file "colour table untouched" "$(confdir)/colors" "$DEFAULT_COLORS"
expect_file "layout file untouched" "$(confdir)/conf" "$DEFAULT_LAYOUT"
fs_end

# The mistakes a user makes, each named on its line; what the program takes on purpose (a fifth field, an
# empty line, a row with an empty text) is not.
fs_begin check-typos
colors=$'red 255 0 0\nbleu 0,0,255\ngrey 128 128\ncyan #00ffff\norange 255 165 0 bright\n\nwhite 300 255 255\r\n'
layout='println red title
infoln blue hostnme
infolm blue distro
print orange|bld x
print purple x
info red Hostname
infoln red hostname 
println red 
infoln hostname
'
fs_colors "$colors"
fs_conf "$layout"
fs_run --check
expect_rc 1
expect_stdout ''
C=$(confdir)/colors L=$(confdir)/conf
expect_stderr "$C:2: the components are separated by commas: did you mean bleu 0 0 255?
$C:3: too few fields: a colour is NAME RED GREEN BLUE, separated by single blanks
$C:4: \"#00ffff\" is hexadecimal: did you mean cyan 0 255 255?
$C:7: the line ends in a carriage return (a file saved with CRLF line ends?)
$C:7: component 300 is outside 0 to 255, which terminals take
$L:2: unknown format token \"blue\": not a colour of the colour table, nor bold, italic, nouwu or *
$L:2: unknown keyword \"hostnme\": did you mean hostname?
$L:3: unknown action \"infolm\": did you mean infoln?
$L:4: unknown format token \"bld\": did you mean bold?
$L:5: unknown format token \"purple\": not a colour of the colour table, nor bold, italic, nouwu or *
$L:6: unknown keyword \"Hostname\": did you mean hostname?
$L:7: unknown keyword \"hostname \" (it ends in a blank): did you mean hostname?
$L:9: too few words: a statement is ACTION FORMAT TEXT, separated by single blanks: did you mean infoln * hostname?
"
expect_file "colour table untouched" "$(confdir)/colors" "$colors"
expect_file "layout file untouched" "$(confdir)/conf" "$layout"
# The same files without --check still give the display, as ever, with status 0.
fs_run_once
expect_rc 0
expect_true "the display is shown without --check" grep -qF "title" "$OUT"
fs_end

# A layout file that cannot be read is named with the reason; the colour table is still looked at. A control
# sequence in a file reaches the terminal as "?".
fs_begin check-unreadable
fs_colors $'red 255 0 0\ngreen 1 2 \e[2J\n'
mkdir -p "$(confdir)/conf"
fs_run --check
expect_rc 1
expect_stdout ''
expect_stderr "$(confdir)/colors:2: component \"?[2J\" is not a decimal number, so it counts as 0
$(confdir)/conf: cannot be read: Is a directory
"
fs_end
