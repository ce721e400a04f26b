# --check: each mistake in the colour table and the layout file on standard error as FILE:LINE: what, with
# the word meant where one is close; one line on standard output when there is none; status 1 or 0; no file
# created and no display, whatever else the command line says.
. "$(dirname "$0")/../harness.sh"

# A fresh home: nothing is wrong. Each file is named with the run that creates it (the colour table the next
# run, which ends there; the layout file the run after), and neither is made. With only the layout file
# missing, the next run makes it; with only the colour table, the layout is checked against the default one.
fs_begin check-fresh-home
fs_run --check
expect_rc 0
expect_stdout "$(confdir)/colors: not there yet: the next run creates it with the default content
$(confdir)/conf: not there yet: the run after the next creates it with the default content
"
expect_stderr ''
expect_true "no file or folder created" test -z "$(find "$HOMEDIR" -mindepth 1)"
fs_run_once
fs_run --check
expect_rc 0
expect_stdout "$(confdir)/conf: not there yet: the next run creates it with the default content
no problems in $(confdir)/colors
"
expect_stderr ''
rm "$(confdir)/colors"
fs_conf $'println magenta x\nprintln bleu x\n'
fs_run --check
expect_rc 1
expect_stdout "$(confdir)/colors: not there yet: the next run creates it with the default content"$'\n'
expect_stderr "$(confdir)/conf:2: unknown format token \"bleu\": did you mean blue?"$'\n'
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

# Lines whose first byte is "#" are comments, as they do nothing in a run; a print whose text ends in ":" right
# before an info or a run gets a note (the value would follow without a blank), which does not make the layout
# wrong.
fs_begin check-comments-and-labels
fs_colors "$DEFAULT_COLORS"
fs_conf $'# my layout\n#print red x\n#\tanything at all\r\nprint white ip:\ninfoln blue localIp\nprint white up:\n\n# a comment between\ninfo * uptime\nprint white up: \ninfoln * uptime\nprintln white gpu:\ninfoln * GPU\nprint white branch:\nrunln * echo main\n'
fs_run --check
expect_rc 0
expect_stdout "no problems in $(confdir)/colors and $(confdir)/conf"$'\n'
expect_stderr "$(confdir)/conf:4: the text \"ip:\" ends in \":\", so the value of line 5 follows it without a blank: end the text in one (copying from a terminal drops the blanks at the end of a line)
$(confdir)/conf:6: the text \"up:\" ends in \":\", so the value of line 9 follows it without a blank: end the text in one (copying from a terminal drops the blanks at the end of a line)
$(confdir)/conf:14: the text \"branch:\" ends in \":\", so the value of line 15 follows it without a blank: end the text in one (copying from a terminal drops the blanks at the end of a line)
"
fs_end

# A FIFO in a file's place is named for what it is: without a writer it gives nothing, which a run reads as an
# empty file; a writer that keeps its end open and falls silent is waited for 1 second, and what came before is
# checked. Either is wrong.
fs_begin check-fifos
mkfifo "$T/fifo"
fs_conf $'println red x\n'
ln -s "$T/fifo" "$(confdir)/colors"
fs_run --check
expect_rc 1
expect_stdout ''
expect_stderr "$(confdir)/colors: a FIFO (named pipe) that gave nothing (as one without a writer does): a run reads it as empty
$(confdir)/conf:1: unknown format token \"red\": not a colour of the colour table, nor bold, italic, nouwu or *
"
rm "$(confdir)/colors" "$(confdir)/conf" && fs_colors "$DEFAULT_COLORS" && ln -s "$T/fifo" "$(confdir)/conf"
fs_run --check
expect_rc 1
expect_stderr "$(confdir)/conf: a FIFO (named pipe) that gave nothing (as one without a writer does): a run reads it as empty"$'\n'
exec {holder}<>"$T/fifo"
printf 'println bleu x\npri' 1<>"$T/fifo"
fs_run_once --check
expect_rc 1
expect_stderr "$(confdir)/conf: a FIFO (named pipe), silent for 1 second: a run goes on with the 18 bytes that came before
$(confdir)/conf:1: unknown format token \"bleu\": did you mean blue?
$(confdir)/conf:2: too few words: a statement is ACTION FORMAT TEXT, separated by single blanks
"
exec {holder}>&-
fs_end

# Given --ascii=, the logo file is read too, at the path the option gives it ("~" is /home/ and the user name,
# whatever HOME says), and named when it cannot be read; given --image=, the picture is decoded as picture mode
# decodes it ("~/" is HOME there). The other options change nothing.
fs_begin check-logo-and-picture-files
fs_run_once
fs_run_once
printf 'art\n' >"$HOMEDIR/logo.txt"
fs_run --check "--ascii=$HOMEDIR/logo.txt" --nocolor
expect_rc 0
expect_stderr ''
expect_stdout "no problems in $(confdir)/colors, $(confdir)/conf and $HOMEDIR/logo.txt"$'\n'
fs_run --check '--ascii=~/logo.txt'
expect_rc 1
expect_stdout ''
expect_stderr $'/home/ann/logo.txt: no such file; the --ascii= file: the logo is one empty row\n'
mkdir "$HOMEDIR/art"
fs_run --check "--ascii=$HOMEDIR/art" --distro=arch
expect_rc 1
expect_stderr "$HOMEDIR/art: cannot be read: Is a directory; the --ascii= file: the logo is one empty row"$'\n'
fs_run --check --ascii=
expect_rc 1
expect_stderr $'--ascii= names no file: the logo is one empty row\n'
cp "$(dirname "$0")/../../../src/images/arch.png" "$HOMEDIR/own.png"
fs_run --check '--image=~/own.png' --usepng
expect_rc 0
expect_stderr ''
expect_stdout "no problems in $(confdir)/colors, $(confdir)/conf and $HOMEDIR/own.png"$'\n'
printf 'hello' >"$HOMEDIR/note.txt"
for image in note.txt gone.png; do
  fs_run --check "--image=~/$image"
  expect_rc 1
  expect_stdout ''
  reason="no such file" && [ "$image" = note.txt ] && reason="not a picture (PNG, JPEG, GIF or WebP)"
  expect_stderr "$HOMEDIR/$image: $reason; the --image= file: picture mode goes on as for an id without a picture"$'\n'
done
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
